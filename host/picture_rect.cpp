/*
 * Leftover space is split by integer division, so an odd pixel falls on the right or bottom.
 */
#include "host/picture_rect.h"

#include <algorithm>

PictureRect picture_rect(int width, int height, bool integer_scaling) {
    int picture_width = std::min(width, height * 4 / 3);
    int picture_height = picture_width * 3 / 4;
    // A 1000x700 window gives min(3, 2) = 2, so 640x480 at (180, 110).
    const int scale = std::min(width / PICTURE_BASE_WIDTH, height / PICTURE_BASE_HEIGHT);
    if (integer_scaling && scale >= 1) {
        picture_width = PICTURE_BASE_WIDTH * scale;
        picture_height = PICTURE_BASE_HEIGHT * scale;
    }
    return {(width - picture_width) / 2, (height - picture_height) / 2, picture_width,
            picture_height};
}
