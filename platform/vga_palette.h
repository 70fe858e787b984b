// The DAC contents the video BIOS loads at a mode set, 256 entries of 6-bit red, green, blue.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using DacPalette = std::array<uint8_t, 768>;

// Mode 0x13: the standard 256-colour table (CGA colours, a grey ramp, nine blocks of 24
// hues, then eight black entries).
const DacPalette& default_palette_256();
// Mode 3: the 64 EGA colours in entries 0-63 (bits 0-2 blue, green, red at 2/3 intensity,
// bits 3-5 the same at 1/3), the rest black.
const DacPalette& default_palette_text();
