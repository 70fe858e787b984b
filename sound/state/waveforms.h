// The three waveforms shared by vibrato and tremolo: 128 signed entries, indexed by a byte
// position (entry = position / 2).
#pragma once

#include <array>
#include <cstdint>

using Waveform = std::array<int16_t, 128>;

extern const Waveform sine_wave;
extern const Waveform triangle_wave;
extern const Waveform square_wave;
