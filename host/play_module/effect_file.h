// The sound-effect sample file assets/NON.IFF, built into play-module, which puts it in the
// DOS current directory for the sound system's sample loader. Its samples are listed in
// assets/effect_samples.h.
#pragma once

#include <cstdint>
#include <span>

std::span<const uint8_t> effect_sample_file();
