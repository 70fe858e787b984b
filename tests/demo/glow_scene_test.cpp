/*
 * Runs the glow's two steps, blend_sprite_max and then decay_frame, on a frame buffer that starts
 * black and carries the trail from one frame to the next. Expected pixels come from SpriteImage,
 * whose rows lie SCREEN_WIDTH bytes apart like the frame's, so the same row and column formula
 * addresses both. The path test needs no frame and compares path_word with an ellipse formula.
 */
#include "demo/glow_scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "demo/image_areas.h"
#include "demo/text.h"
#include "demo/text_lines.h"
#include "tests/support/fake_pc.h"

namespace {

constexpr double PI = 3.14159265358979323846;

struct GlowScene : ::testing::Test {
    FakePc pc;
    Presentation p{pc};

    // One frame as scene one draws it, with the sprite at `offset`.
    void frame(uint16_t offset) {
        p.state.sprite_offset = offset;
        blend_sprite_max(p);
        decay_frame(p);
    }
};

// The sprite's brightest pixel and where it lies in the block.
struct Peak {
    int row = 0, column = 0;
    uint8_t value = 0;
};

Peak sprite_peak() {
    Peak peak;
    for (int row = 0; row < SPRITE_HEIGHT; ++row) {
        for (int column = 0; column < SPRITE_WIDTH; ++column) {
            uint8_t v = SpriteImage[size_t(row * SCREEN_WIDTH + column)];
            // The strict comparison keeps the first of several equal maxima, in row order.
            if (v > peak.value) peak = {row, column, v};
        }
    }
    return peak;
}

TEST_F(GlowScene, AGlowPixelFadesOneStepAFrameAndNeverWraps) {
    const Peak peak = sprite_peak();
    ASSERT_EQ(peak.value, 127);
    const uint16_t here = 10000;
    const uint16_t far_away = 40000;  // the two placements do not overlap
    const size_t pixel = here + size_t(peak.row * SCREEN_WIDTH + peak.column);

    frame(here);
    EXPECT_EQ(p.FrameBuffer[pixel], 126) << "shown one step darker in the frame that lit it";
    for (int n = 2; n <= 140; ++n) {
        // With the sprite elsewhere, only the decay touches this pixel: 125 after frame 2 and 0
        // from frame 127 on. Frames 128 to 140 would show a wrap to 255.
        frame(far_away);
        int expected = std::max(127 - n, 0);
        ASSERT_EQ(p.FrameBuffer[pixel], expected) << "after " << n << " frames";
    }
}

TEST_F(GlowScene, TheFirstFrameShowsOnlyTheGlowOneStepDarker) {
    frame(uint16_t(path_word(0) - PATH_TO_SPRITE_CORNER));
    for (size_t i = 0; i < p.FrameBuffer.size(); ++i) {
        // Taking column and row apart needs a block that does not cross the right edge of the
        // screen. Pixels to the left of it or above it come out negative and count as outside.
        int column = int(i % SCREEN_WIDTH) - int(p.state.sprite_offset % SCREEN_WIDTH);
        int row = int(i / SCREEN_WIDTH) - int(p.state.sprite_offset / SCREEN_WIDTH);
        bool inside = column >= 0 && column < SPRITE_WIDTH && row >= 0 && row < SPRITE_HEIGHT;
        uint8_t sprite = inside ? SpriteImage[size_t(row * SCREEN_WIDTH + column)] : 0;
        ASSERT_EQ(p.FrameBuffer[i], sprite ? sprite - 1 : 0) << "at offset " << i;
    }
}

TEST_F(GlowScene, TheMergeKeepsTheBrighterValue) {
    const Peak peak = sprite_peak();
    const size_t pixel = 20000 + size_t(peak.row * SCREEN_WIDTH + peak.column);
    const size_t rim = 20000;   // the block's corner, 0 in the sprite
    p.FrameBuffer[pixel] = 40;  // an old, darker trail: the glow's value wins
    p.FrameBuffer[rim] = 200;   // brighter than the sprite there: it stays
    p.state.sprite_offset = 20000;
    // Only the merge runs here, so the values are seen before the decay takes one off.
    blend_sprite_max(p);
    EXPECT_EQ(p.FrameBuffer[pixel], 127);
    EXPECT_EQ(p.FrameBuffer[rim], 200);
}

TEST_F(GlowScene, TextDrawnAfterTheDecayStaysAtFullColour) {
    const TextLine& line = TEXT_LINES[0];
    for (int n = 0; n < 5; ++n) {
        // The text of the previous pass is still in the buffer and is darkened here too, so
        // draw_text_line has to follow each time to bring back the full colours.
        frame(uint16_t(line.destination - 3 * SCREEN_WIDTH));  // the glow under the text
        draw_text_line(p, line);
    }
    // The first glyph's drawn pixels are the font's own colours, whatever lies under them.
    uint16_t sheet = glyph_sheet_offset(line.glyphs[0]);
    int drawn = 0;
    for (int row = 0; row < GLYPH_SIZE; ++row) {
        for (int column = 0; column < GLYPH_SIZE; ++column) {
            uint8_t font = FontImage[size_t(sheet + row * SCREEN_WIDTH + column)];
            if (!font) continue;
            ++drawn;
            EXPECT_EQ(p.FrameBuffer[size_t(line.destination + row * SCREEN_WIDTH + column)], font);
        }
    }
    // Guards against a blank glyph, for which the loops would compare nothing.
    EXPECT_GT(drawn, 20);
}

TEST(PathTable, FollowsTheEllipseWithinOnePixelAndKeepsTheSpriteInsideTheFrame) {
    for (uint16_t i = 0; i < PATH_ENTRIES; ++i) {
        // path_word takes twice the entry number, so path_word(4) below is entry 2.
        uint16_t word = path_word(uint16_t(2 * i));
        int x = word % SCREEN_WIDTH;
        int y = word / SCREEN_WIDTH;
        double angle = 2 * PI * i / 256;
        EXPECT_LE(std::abs(x - std::lround(155 + 120 * std::cos(angle))), 1) << "entry " << i;
        EXPECT_LE(std::abs(y - std::lround(100 + 45 * std::sin(angle))), 1) << "entry " << i;
        int corner = word - PATH_TO_SPRITE_CORNER;
        // The ellipse spans columns 35 to 275 and rows 55 to 145; the bounds here are those less
        // 30 columns and 20 rows.
        EXPECT_GE(corner % SCREEN_WIDTH, 5);
        EXPECT_LE(corner % SCREEN_WIDTH, 245);
        EXPECT_GE(corner / SCREEN_WIDTH, 35);
        EXPECT_LE(corner / SCREEN_WIDTH, 125);
    }
    EXPECT_EQ(path_word(0), 100 * 320 + 275) << "entry 0 is the right end of the ellipse";
    EXPECT_GT(path_word(4) / SCREEN_WIDTH, 100) << "the glow moves down from the right end";
}

}  // namespace
