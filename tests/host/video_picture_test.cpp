#include "host/video_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A frame picture whose pixel (x, y) is y * 1000 + x, so each video pixel names its source.
ArgbImage numbered(int width, int height) {
    ArgbImage image{width, height, std::vector<uint32_t>(size_t(width) * size_t(height))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.argb[size_t(y * width + x)] = uint32_t(y * 1000 + x);
    return image;
}

TEST(VideoPicture, EachVideoPixelShowsTheFramePixelUnderIt) {
    struct Case {
        int frame_width, frame_height;
        VideoShape shape;
        int x, y;            // a video pixel
        int from_x, from_y;  // the frame pixel it shows
    };
    const Case cases[] = {
        {320, 200, {1, false}, 1, 1, 0, 0},  // mode 13h doubled both ways
        {320, 200, {1, false}, 639, 399, 319, 199},
        {640, 400, {1, false}, 17, 23, 17, 23},  // text mode as it is
        {640, 400, {2, false}, 35, 47, 17, 23},  // scale 2: 2 x 2 video pixels each
        {640, 400, {1, true}, 5, 5, 5, 4},       // square: 480 rows, rows 0, 5, 10 twice
        {640, 400, {1, true}, 5, 6, 5, 5},
        {640, 400, {1, true}, 5, 7, 5, 5},
        {640, 400, {1, true}, 5, 8, 5, 6},
        {640, 400, {1, true}, 639, 479, 639, 399},
        {320, 200, {3, true}, 1919, 1439, 319, 199},
        {320, 200, {3, true}, 5, 11, 0, 1},  // 1440 rows of 200: 7.2 video rows each
    };
    for (const Case& c : cases) {
        const ArgbImage frame = numbered(c.frame_width, c.frame_height);
        const size_t width = size_t(c.shape.width());
        const size_t stride = width + 3;  // padding after each row, which stays untouched
        std::vector<uint32_t> out(stride * size_t(c.shape.height()), 0xDEADBEEF);
        video_picture(frame, c.shape, out.data(), stride);
        EXPECT_EQ(out[size_t(c.y) * stride + size_t(c.x)], uint32_t(c.from_y * 1000 + c.from_x))
            << c.frame_width << " x " << c.frame_height << " at scale " << c.shape.scale
            << (c.shape.square_pixels ? " square" : "") << ", pixel " << c.x << ", " << c.y;
        for (size_t row = 0; row < size_t(c.shape.height()); ++row)
            ASSERT_EQ(out[row * stride + width], 0xDEADBEEF) << "row " << row << " overran";
    }
}

}  // namespace
