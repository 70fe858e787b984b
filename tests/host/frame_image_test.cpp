/*
 * Checks how an emulated screen turns into a picture, from single colour components up to a PNG
 * read back from disk. Two builders make the input: a graphics frame with two known colours and a
 * text frame with known cells and cursor. The tests convert these to RGB or ARGB and compare
 * pixels worked out by hand or from the character set. The digest and PNG tests use the same
 * frames, with the RGB conversion as the reference for the PNG.
 */
#include "host/frame_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "host/png_file.h"
#include "platform/character_set.h"
#include "platform/vga_palette.h"

namespace {

// Only the top row is filled in: the tests count on every other pixel staying at colour 0 and on
// that colour being black.
std::unique_ptr<Frame> graphics_frame() {
    auto frame = std::make_unique<Frame>();
    frame->video_mode = GRAPHICS_MODE;
    // Colour 1 = (63, 32, 1), colour 2 = (0, 0, 63); the top row alternates them.
    const uint8_t palette[] = {63, 32, 1, 0, 0, 63};
    // Three components per colour, so an offset of 3 skips colour 0 and starts at colour 1.
    std::copy(std::begin(palette), std::end(palette), frame->palette.begin() + 3);
    for (int x = 0; x < GRAPHICS_WIDTH; ++x) frame->pixels[size_t(x)] = uint8_t(1 + x % 2);
    return frame;
}

// Multiplying by four alone would turn 63 into 252 and 32 into 128; the expected 255 and 130 need
// the scale stretched so that full intensity stays full.
TEST(FrameImage, DacComponentsSpanTheFullRange) {
    EXPECT_EQ(dac_to_8bit(0), 0);
    EXPECT_EQ(dac_to_8bit(1), 4);
    EXPECT_EQ(dac_to_8bit(32), 130);
    EXPECT_EQ(dac_to_8bit(63), 255);
}

TEST(FrameImage, GraphicsModeShowsPixelsThroughThePalette) {
    const auto frame = graphics_frame();
    RgbImage image;
    frame_to_rgb(*frame, image);
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);
    const uint8_t expected[] = {255, 130, 4, 0, 0, 255, 255, 130, 4};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), image.rgb.begin()));
    // The second row is colour 0, black in this palette.
    EXPECT_EQ(image.rgb[320 * 3], 0);

    ArgbImage argb;
    frame_to_argb(*frame, argb);
    EXPECT_EQ(argb.argb.size(), 320u * 200u);
    // Alpha sits in the top byte and is opaque, then red, green and blue: 255, 130, 4 is FF, 82,
    // 04.
    EXPECT_EQ(argb.argb[0], 0xFFFF8204u);
    EXPECT_EQ(argb.argb[1], 0xFF0000FFu);
}

// Text mode through the mode set's DAC: the EGA colours, so yellow is FFFF55, blue 0000AA,
// light grey AAAAAA.
std::unique_ptr<Frame> text_frame(uint64_t number) {
    auto frame = std::make_unique<Frame>();
    frame->number = number;
    frame->video_mode = 3;
    frame->palette = default_palette_text();
    // 80 columns by 25 rows, two bytes a cell: the character, then its attribute. 0x07 is light
    // grey on black.
    for (size_t cell = 0; cell < 2000; ++cell) {
        frame->text[cell * 2] = ' ';
        frame->text[cell * 2 + 1] = 0x07;
    }
    frame->text[0] = 'A';
    frame->text[1] = 0x1E;  // yellow on blue
    // Cell 81 is 80 + 1, so row 1, column 1, which puts its top left pixel at (8, 16).
    frame->text[2 * 81] = 'B';
    // Bit 7 asks for blinking, bits 4 to 6 give background 4 and the low four bits give foreground
    // 7.
    frame->text[2 * 81 + 1] = 0xC7;  // blinking light grey on red
    frame->cursor = 80 * 24 + 79;    // the last cell
    return frame;
}

// Drops the alpha byte, so expected colours can be written as plain RRGGBB.
uint32_t pixel(const ArgbImage& image, int x, int y) {
    return image.argb[size_t(y * image.width + x)] & 0xFFFFFF;
}

TEST(FrameImage, TextModeDrawsEachCellFromTheCharacterSetInItsAttributeColours) {
    ArgbImage image;
    frame_to_argb(*text_frame(0), image);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    int lit = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Each character has 16 bytes, one per line from the top, and bit 7 is the leftmost
            // pixel.
            const bool bit = (CharacterSet[size_t('A') * 16 + size_t(y)] & (0x80 >> x)) != 0;
            lit += bit;
            EXPECT_EQ(pixel(image, x, y), bit ? 0xFFFF55u : 0x0000AAu) << x << "," << y;
        }
    }
    // With an empty shape the loop above would pass on background alone, so this makes sure there
    // was something to draw.
    EXPECT_GT(lit, 20) << "the character set has a shape for A";
    // Cell (1, 1) shows B in light grey on red while the blink is on.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool bit = (CharacterSet[size_t('B') * 16 + size_t(y)] & (0x80 >> x)) != 0;
            EXPECT_EQ(pixel(image, 8 + x, 16 + y), bit ? 0xAAAAAAu : 0xAA0000u);
        }
    }
}

TEST(FrameImage, TheCursorAndBlinkingCharactersFollowTheFrameCount) {
    struct Case {
        uint64_t frame;
        bool cursor;  // on for 8 frames, off for 8
        bool blink;   // on for 16 frames, off for 16
    };
    // The frames sit on both sides of each change. At 16 the cursor is on again (16 / 8 = 2, even)
    // while the character goes off (16 / 16 = 1, odd); at 32 both start over.
    const Case cases[] = {{0, true, true},    {7, true, true},   {8, false, true},
                          {15, false, true},  {16, true, false}, {24, false, false},
                          {31, false, false}, {32, true, true}};
    for (const Case& c : cases) {
        ArgbImage image;
        frame_to_argb(*text_frame(c.frame), image);
        // The cursor lights lines 13 and 14 of its cell in the foreground colour.
        for (int x = 632; x < 640; ++x) {
            EXPECT_EQ(pixel(image, x, 384 + 12), 0u) << c.frame;
            EXPECT_EQ(pixel(image, x, 384 + 13), c.cursor ? 0xAAAAAAu : 0u) << c.frame;
            EXPECT_EQ(pixel(image, x, 384 + 14), c.cursor ? 0xAAAAAAu : 0u) << c.frame;
            EXPECT_EQ(pixel(image, x, 384 + 15), 0u) << c.frame;
        }
        // Counts foreground pixels in cell (1, 1): with the blink off the character vanishes and
        // only its red background is left.
        int grey = 0;
        for (int y = 16; y < 32; ++y) {
            for (int x = 8; x < 16; ++x) grey += pixel(image, x, y) == 0xAAAAAAu;
        }
        EXPECT_EQ(grey > 0, c.blink) << c.frame;
    }
}

TEST(FrameImage, DigestFollowsWhatIsSeen) {
    const auto frame = graphics_frame();
    auto changed_pixel = std::make_unique<Frame>(*frame);
    changed_pixel->pixels[320 * 200 - 1] = 1;
    auto changed_palette = std::make_unique<Frame>(*frame);
    // Entry 5 is the blue component of colour 1 (1 * 3 + 2), which the top row uses, so the
    // picture changes although no pixel does.
    changed_palette->palette[5] = 62;
    auto unseen_change = std::make_unique<Frame>(*frame);
    // Entry 767 is 255 * 3 + 2, the last component of the palette.
    unseen_change->palette[767] = 9;  // colour 255 is not on screen
    EXPECT_NE(frame_digest(*frame), frame_digest(*changed_pixel));
    EXPECT_NE(frame_digest(*frame), frame_digest(*changed_palette));
    EXPECT_EQ(frame_digest(*frame), frame_digest(*unseen_change));
}

TEST(PngFile, ReadsBackAsTheRgbImageFromAPaletteImage) {
    const struct {
        const char* name;
        std::unique_ptr<Frame> frame;
        unsigned width, height;
    } cases[] = {{"graphics", graphics_frame(), 320, 200}, {"text", text_frame(0), 640, 400}};
    for (const auto& c : cases) {
        const auto path = std::filesystem::path(testing::TempDir()) / "png_file_test.png";
        write_png(path, *c.frame);

        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&png, path.c_str()), 0) << png.message;
        EXPECT_EQ(png.width, c.width) << c.name;
        EXPECT_EQ(png.height, c.height) << c.name;
        // Must be checked before the format is set to RGB below, which asks libpng to expand the
        // indexes into colours while reading.
        EXPECT_NE(png.format & PNG_FORMAT_FLAG_COLORMAP, 0u) << "indexes into the frame's colours";
        EXPECT_EQ(png.colormap_entries, 256u);
        png.format = PNG_FORMAT_RGB;
        RgbImage read{int(c.width), int(c.height), std::vector<uint8_t>(c.width * c.height * 3)};
        ASSERT_NE(png_image_finish_read(&png, nullptr, read.rgb.data(), 0, nullptr), 0)
            << png.message;
        RgbImage expected;
        frame_to_rgb(*c.frame, expected);
        EXPECT_TRUE(read == expected) << c.name;
        std::filesystem::remove(path);
    }
}

TEST(PngFile, ReportsAFileThatCannotBeWritten) {
    const auto frame = graphics_frame();
    EXPECT_THROW(write_png("/nonexistent-folder/frame.png", *frame), std::runtime_error);
}

}  // namespace
