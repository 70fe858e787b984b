#include "host/picture_rect.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureRect, KeepsFourToThreeCentred) {
    struct Case {
        int width;
        int height;
        bool integer_scaling;
        PictureRect expected;
    };
    const Case cases[] = {
        {640, 480, true, {0, 0, 640, 480}},
        {1000, 800, true, {20, 40, 960, 720}},     // 3x, centred in the spare room
        {1920, 1080, true, {320, 60, 1280, 960}},  // the height limits it to 4x
        {1000, 800, false, {0, 25, 1000, 750}},    // as large as fits
        {1920, 1080, false, {240, 0, 1440, 1080}},
        {300, 200, true, {17, 0, 266, 199}},  // smaller than 320x240: fit instead
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture_rect(c.width, c.height, c.integer_scaling), c.expected)
            << c.width << "x" << c.height << (c.integer_scaling ? " integer" : " fit");
    }
}

}  // namespace
