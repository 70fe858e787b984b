// The character set the video BIOS loads into the VGA for text mode 3: 256 cells of 8 x 16
// pixels in code page 437, 16 row bytes per code, bit 7 the leftmost pixel. The project's own
// shapes, made from the text art in assets/vga_font.txt and embedded when the emulator is built.
#pragma once

#include <array>
#include <cstdint>

constexpr int CHARACTER_HEIGHT = 16;
constexpr int CHARACTER_WIDTH = 8;

extern const std::array<uint8_t, 256 * CHARACTER_HEIGHT> CharacterSet;
