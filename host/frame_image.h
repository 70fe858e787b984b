// What a viewer sees of a frame: its screen picture (platform/screen_picture.h) through the
// 6-bit DAC, as 8-bit colour. Mode 0x13 is 320 x 200, text mode 640 x 400; both fill a 4:3
// monitor, so their pixels are not square.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/screen_picture.h"

constexpr uint8_t GRAPHICS_MODE = 0x13;

// A 6-bit DAC component at full 8-bit range: 0 stays 0, 63 becomes 255.
constexpr uint8_t dac_to_8bit(uint8_t component) {
    component &= 0x3F;
    return uint8_t((component << 2) | (component >> 4));
}

// Rows top to bottom, R, G, B per pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    friend bool operator==(const RgbImage&, const RgbImage&) = default;
};

// One 0xAARRGGBB word per pixel with alpha 0xFF, for a window's texture.
struct ArgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

void frame_to_rgb(const Frame& frame, RgbImage& image);
void frame_to_argb(const Frame& frame, ArgbImage& image);

// A 64-bit digest (FNV-1a) of the RGB image, for golden checks and determinism tests.
uint64_t frame_digest(const Frame& frame);
