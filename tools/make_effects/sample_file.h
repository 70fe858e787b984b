// The sample file NON.IFF (its layout in format/sample_file.h) and the header that tells hosts
// where its samples lie.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/sample_file.h"
#include "tools/make_effects/effect_synthesis.h"

// The file's bytes: the voices one after the other, each behind its header.
std::vector<uint8_t> build_sample_file(const std::vector<EffectVoice>& voices);

// The C++ header published to hosts: each sample's name, file offset, length and loop.
std::string build_sample_index(const std::vector<EffectVoice>& voices);
