#include "host/video_picture.h"

void video_picture(const ArgbImage& frame, const VideoShape& shape, std::vector<uint32_t>& out) {
    const int width = shape.width();
    const int height = shape.height();
    out.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const int source_y = y * frame.height / height;
        const uint32_t* row = &frame.argb[size_t(source_y) * size_t(frame.width)];
        uint32_t* target = &out[size_t(y) * size_t(width)];
        for (int x = 0; x < width; ++x) target[x] = row[x * frame.width / width];
    }
}
