// A frame as a video picture: one size for the whole video whatever the mode. The base is
// 640 x 400 with pixels 5:6 (wide:high), so players show it at 4:3: mode 0x13's 320 x 200
// doubled both ways, text mode as it is. `scale` multiplies both sides with sharp pixels;
// `square_pixels` stretches the rows to 640 x 480 (each fifth row shown twice) for sites that
// ignore the pixel shape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/frame_image.h"

struct VideoShape {
    int scale = 1;
    bool square_pixels = false;

    int width() const { return 640 * scale; }
    int height() const { return (square_pixels ? 480 : 400) * scale; }
    // The pixel shape, wide : high.
    int aspect_numerator() const { return square_pixels ? 1 : 5; }
    int aspect_denominator() const { return square_pixels ? 1 : 6; }
};

// Writes width() x height() 0xAARRGGBB words, rows `stride` words apart from `out`: for each
// video pixel, the frame pixel under it (nearest).
void video_picture(const ArgbImage& frame, const VideoShape& shape, uint32_t* out, size_t stride);
