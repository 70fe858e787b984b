// The sample file NON.IFF and the header that tells hosts where its samples lie.
//
// Each sample is a 78-byte header followed by its signed 8-bit bytes. The header holds the
// sample's name (bytes 0..31, zero padded), its length, loop start and loop length in bytes as
// 32-bit big-endian values at 50, 54 and 58 (the sound system reads their low words, at 52, 56
// and 60) and the rate it was made for as a 16-bit big-endian value at 62; the rest is zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/make_effects/effect_synthesis.h"

constexpr size_t SAMPLE_HEADER_SIZE = 78;
constexpr size_t SAMPLE_NAME_SIZE = 32;

// The file's bytes: the voices one after the other, each behind its header.
std::vector<uint8_t> build_sample_file(const std::vector<EffectVoice>& voices);

// The C++ header published to hosts: each sample's name, file offset, length and loop.
std::string build_sample_index(const std::vector<EffectVoice>& voices);
