#include "host/frame_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "host/png_file.h"

namespace {

std::unique_ptr<Frame> graphics_frame() {
    auto frame = std::make_unique<Frame>();
    frame->video_mode = GRAPHICS_MODE;
    // Colour 1 = (63, 32, 1), colour 2 = (0, 0, 63); the top row alternates them.
    const uint8_t palette[] = {63, 32, 1, 0, 0, 63};
    std::copy(std::begin(palette), std::end(palette), frame->palette.begin() + 3);
    for (int x = 0; x < FRAME_WIDTH; ++x) frame->pixels[size_t(x)] = uint8_t(1 + x % 2);
    return frame;
}

TEST(FrameImage, DacComponentsSpanTheFullRange) {
    EXPECT_EQ(dac_to_8bit(0), 0);
    EXPECT_EQ(dac_to_8bit(1), 4);
    EXPECT_EQ(dac_to_8bit(32), 130);
    EXPECT_EQ(dac_to_8bit(63), 255);
}

TEST(FrameImage, GraphicsModeShowsPixelsThroughThePalette) {
    const auto frame = graphics_frame();
    auto image = std::make_unique<RgbImage>();
    frame_to_rgb(*frame, *image);
    const uint8_t expected[] = {255, 130, 4, 0, 0, 255, 255, 130, 4};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), image->begin()));
    // The second row is colour 0, black in this palette.
    EXPECT_EQ((*image)[FRAME_WIDTH * 3], 0);

    std::vector<uint32_t> argb(FRAME_PIXELS);
    frame_to_argb(*frame, std::span<uint32_t, FRAME_PIXELS>(argb.data(), FRAME_PIXELS));
    EXPECT_EQ(argb[0], 0xFFFF8204u);
    EXPECT_EQ(argb[1], 0xFF0000FFu);
}

TEST(FrameImage, TextModeShowsBlack) {
    auto frame = graphics_frame();
    frame->video_mode = 3;
    auto image = std::make_unique<RgbImage>();
    frame_to_rgb(*frame, *image);
    EXPECT_TRUE(std::all_of(image->begin(), image->end(), [](uint8_t v) { return v == 0; }));

    auto black = std::make_unique<Frame>();
    EXPECT_EQ(frame_digest(*frame), frame_digest(*black));
}

TEST(FrameImage, DigestFollowsWhatIsSeen) {
    const auto frame = graphics_frame();
    auto changed_pixel = std::make_unique<Frame>(*frame);
    changed_pixel->pixels[FRAME_PIXELS - 1] = 1;
    auto changed_palette = std::make_unique<Frame>(*frame);
    changed_palette->palette[5] = 62;
    auto unseen_change = std::make_unique<Frame>(*frame);
    unseen_change->palette[767] = 9;  // colour 255 is not on screen
    EXPECT_NE(frame_digest(*frame), frame_digest(*changed_pixel));
    EXPECT_NE(frame_digest(*frame), frame_digest(*changed_palette));
    EXPECT_EQ(frame_digest(*frame), frame_digest(*unseen_change));
}

TEST(PngFile, ReadsBackAsTheRgbImageFromAPaletteImage) {
    const auto frame = graphics_frame();
    const auto path = std::filesystem::path(testing::TempDir()) / "png_file_test.png";
    write_png(path, *frame);

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&png, path.c_str()), 0) << png.message;
    EXPECT_EQ(png.width, unsigned(FRAME_WIDTH));
    EXPECT_EQ(png.height, unsigned(FRAME_HEIGHT));
    EXPECT_NE(png.format & PNG_FORMAT_FLAG_COLORMAP, 0u) << "indexes into the frame's colours";
    EXPECT_EQ(png.colormap_entries, 256u);
    png.format = PNG_FORMAT_RGB;
    auto read = std::make_unique<RgbImage>();
    ASSERT_NE(png_image_finish_read(&png, nullptr, read->data(), 0, nullptr), 0) << png.message;
    auto expected = std::make_unique<RgbImage>();
    frame_to_rgb(*frame, *expected);
    EXPECT_TRUE(*read == *expected);
    std::filesystem::remove(path);
}

TEST(PngFile, ReportsAFileThatCannotBeWritten) {
    const auto frame = graphics_frame();
    EXPECT_THROW(write_png("/nonexistent-folder/frame.png", *frame), std::runtime_error);
}

}  // namespace
