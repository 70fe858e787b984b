// What a viewer sees of a frame: mode 0x13 pixels through the 6-bit DAC, as 8-bit RGB.
// Other modes (the text mode the program starts and ends in) show as black: console text goes
// to the host's standard output instead.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/machine.h"

constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 200;
constexpr int FRAME_PIXELS = FRAME_WIDTH * FRAME_HEIGHT;
constexpr uint8_t GRAPHICS_MODE = 0x13;

// A 6-bit DAC component at full 8-bit range: 0 stays 0, 63 becomes 255.
constexpr uint8_t dac_to_8bit(uint8_t component) {
    component &= 0x3F;
    return uint8_t((component << 2) | (component >> 4));
}

using RgbImage = std::array<uint8_t, FRAME_PIXELS * 3>;

// Rows top to bottom, R, G, B per pixel.
void frame_to_rgb(const Frame& frame, RgbImage& image);

// One 0xAARRGGBB word per pixel with alpha 0xFF, for a window's texture.
void frame_to_argb(const Frame& frame, std::span<uint32_t, FRAME_PIXELS> pixels);

// A 64-bit digest (FNV-1a) of the RGB image, for golden checks and determinism tests.
uint64_t frame_digest(const Frame& frame);
