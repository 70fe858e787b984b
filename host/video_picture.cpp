/*
 * Scales a frame to the video's size by nearest pixel, looking columns up in a table and copying
 * rows that repeat.
 */
#include "host/video_picture.h"

#include <algorithm>

void video_picture(const ArgbImage& frame, const VideoShape& shape, uint32_t* out, size_t stride) {
    const int width = shape.width();
    const int height = shape.height();
    std::vector<int> source_x(static_cast<size_t>(width));
    // Division rounds down, so the index stays inside the row: from 320 to 640 wide, x = 639 gives
    // 319.
    for (int x = 0; x < width; ++x) source_x[size_t(x)] = x * frame.width / width;
    int previous_y = -1;
    for (int y = 0; y < height; ++y) {
        uint32_t* target = out + size_t(y) * stride;
        const int source_y = y * frame.height / height;
        // Never true for the first row, as previous_y starts at -1.
        if (source_y == previous_y) {  // a row shown again: copy the one just made
            std::copy_n(target - stride, width, target);
            continue;
        }
        previous_y = source_y;
        const uint32_t* row = &frame.argb[size_t(source_y) * size_t(frame.width)];
        for (int x = 0; x < width; ++x) target[x] = row[source_x[size_t(x)]];
    }
}
