#include "host/frame_image.h"

namespace {

// The DAC as 8-bit RGB; all black outside the graphics mode.
std::array<uint32_t, 256> palette_argb(const Frame& frame) {
    std::array<uint32_t, 256> argb{};
    for (size_t i = 0; i < argb.size(); ++i) {
        uint32_t rgb = 0;
        if (frame.video_mode == GRAPHICS_MODE) {
            rgb = uint32_t(dac_to_8bit(frame.palette[i * 3])) << 16 |
                  uint32_t(dac_to_8bit(frame.palette[i * 3 + 1])) << 8 |
                  dac_to_8bit(frame.palette[i * 3 + 2]);
        }
        argb[i] = 0xFF000000u | rgb;
    }
    return argb;
}

}  // namespace

void frame_to_rgb(const Frame& frame, RgbImage& image) {
    const auto argb = palette_argb(frame);
    for (size_t i = 0; i < FRAME_PIXELS; ++i) {
        const uint32_t colour = argb[frame.pixels[i]];
        image[i * 3] = uint8_t(colour >> 16);
        image[i * 3 + 1] = uint8_t(colour >> 8);
        image[i * 3 + 2] = uint8_t(colour);
    }
}

void frame_to_argb(const Frame& frame, std::span<uint32_t, FRAME_PIXELS> pixels) {
    const auto argb = palette_argb(frame);
    for (size_t i = 0; i < FRAME_PIXELS; ++i) pixels[i] = argb[frame.pixels[i]];
}

uint64_t frame_digest(const Frame& frame) {
    RgbImage image;
    frame_to_rgb(frame, image);
    uint64_t digest = 0xCBF29CE484222325u;
    for (uint8_t byte : image) {
        digest ^= byte;
        digest *= 0x100000001B3u;
    }
    return digest;
}
