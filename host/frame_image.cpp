/*
 * Turns a frame into RGB or ARGB pixels, or into a digest of its RGB bytes. Both conversions draw
 * the screen as palette indexes with picture_of(), then look each index up in a table from
 * palette_argb(), so the DAC scaling is done 256 times a frame and not once a pixel.
 */
#include "host/frame_image.h"

#include <array>
#include <memory>

namespace {

// The DAC as 0xFFRRGGBB words.
std::array<uint32_t, 256> palette_argb(const Frame& frame) {
    std::array<uint32_t, 256> argb{};
    for (size_t i = 0; i < argb.size(); ++i) {
        // DAC components 63, 32, 0 scale to 255, 130, 0 and give 0xFFFF8200.
        argb[i] = 0xFF000000u | uint32_t(dac_to_8bit(frame.palette[i * 3])) << 16 |
                  uint32_t(dac_to_8bit(frame.palette[i * 3 + 1])) << 8 |
                  dac_to_8bit(frame.palette[i * 3 + 2]);
    }
    return argb;
}

// The frame's picture, drawn into a buffer each thread keeps (it is 256 KB).
const ScreenPicture& picture_of(const Frame& frame) {
    // The next call on the same thread overwrites this buffer, so the returned reference must be
    // used up before then.
    thread_local auto picture = std::make_unique<ScreenPicture>();
    draw_screen(frame, *picture);
    return *picture;
}

}  // namespace

void frame_to_rgb(const Frame& frame, RgbImage& image) {
    const ScreenPicture& picture = picture_of(frame);
    const auto argb = palette_argb(frame);
    const size_t count = size_t(picture.width) * size_t(picture.height);
    image.width = picture.width;
    image.height = picture.height;
    image.rgb.resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t colour = argb[picture.pixels[i]];
        // The casts keep the low byte alone: 0xFFFF8200 >> 16 is 0xFFFF, stored as 0xFF.
        image.rgb[i * 3] = uint8_t(colour >> 16);
        image.rgb[i * 3 + 1] = uint8_t(colour >> 8);
        image.rgb[i * 3 + 2] = uint8_t(colour);
    }
}

void frame_to_argb(const Frame& frame, ArgbImage& image) {
    const ScreenPicture& picture = picture_of(frame);
    const auto argb = palette_argb(frame);
    const size_t count = size_t(picture.width) * size_t(picture.height);
    image.width = picture.width;
    image.height = picture.height;
    image.argb.resize(count);
    for (size_t i = 0; i < count; ++i) image.argb[i] = argb[picture.pixels[i]];
}

uint64_t frame_digest(const Frame& frame) {
    RgbImage image;
    frame_to_rgb(frame, image);
    uint64_t digest = 0xCBF29CE484222325u;
    // Only the colour bytes are mixed in, not width or height. The product wraps modulo 2^64, and
    // changing the order of the two steps would change every stored digest.
    for (uint8_t byte : image.rgb) {
        digest ^= byte;
        digest *= 0x100000001B3u;
    }
    return digest;
}
