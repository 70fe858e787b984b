/*
 * Checks glyphs, text lines and prepared strips against FontImage and against each other. A line
 * without a strip is drawn glyph by glyph and a line with one is drawn from the strip, and both
 * must leave the same frame. The last tests compare the stored lines and the character table with
 * the cells parsed from assets/font.txt, so the art, the table and the texts have to change
 * together.
 */
#include "demo/text.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "demo/image_areas.h"
#include "demo/text_lines.h"
#include "tests/support/fake_pc.h"
#include "tools/asset_file.h"
#include "tools/font_sheet.h"

namespace {

constexpr uint16_t EMPTY_CELLS[] = {42, 43, 50, 51, 52};

struct Text : ::testing::Test {
    FakePc pc;
    Presentation p{pc};
    void SetUp() override {
        // The values stay within 0 to 96, apart from the font's 248 to 253, and 97 does not divide
        // 320, so pixels differ from those above and below as well as beside them.
        for (size_t i = 0; i < p.FrameBuffer.size(); ++i) p.FrameBuffer[i] = uint8_t(i % 97);
    }
};

TEST_F(Text, AGlyphKeepsThePictureInItsTransparentPixels) {
    const auto before = p.FrameBuffer;
    const uint16_t destination = 50 * 320 + 100;
    draw_glyph(p, 1, destination);
    int drawn = 0;
    // The loops go one pixel beyond each side, to catch a glyph drawn too wide or too high.
    for (int row = -1; row <= GLYPH_SIZE; ++row) {
        for (int column = -1; column <= GLYPH_SIZE; ++column) {
            size_t at = size_t(destination + row * SCREEN_WIDTH + column);
            bool inside = row >= 0 && row < GLYPH_SIZE && column >= 0 && column < GLYPH_SIZE;
            // 321 is the first pixel of glyph 1 in the sheet, at row 1 and column 1.
            uint8_t font = inside ? FontImage[size_t(321 + row * SCREEN_WIDTH + column)] : 0;
            EXPECT_EQ(p.FrameBuffer[at], font ? font : before[at]) << row << "," << column;
            drawn += font != 0;
        }
    }
    EXPECT_GT(drawn, 30);
}

TEST_F(Text, EmptyCellsChangeNothing) {
    const auto before = p.FrameBuffer;
    for (uint16_t glyph : EMPTY_CELLS) draw_glyph(p, glyph, 1000);
    EXPECT_EQ(p.FrameBuffer, before);
}

TEST_F(Text, GlyphsOfALineFollowEachOther17PixelsApart) {
    const uint16_t glyphs[] = {1, 2, 3};
    draw_text_line(p, {3, glyphs, 6410});
    Presentation single(pc);
    // The copy already holds the drawn line, so drawing the glyphs again at 6410, 6427 and 6444
    // must change nothing.
    single.FrameBuffer = p.FrameBuffer;
    for (int i = 0; i < 3; ++i) draw_glyph(single, glyphs[i], uint16_t(6410 + 17 * i));
    EXPECT_EQ(p.FrameBuffer, single.FrameBuffer);
}

// Each stored line comes with its strip; drawn from it, it is the line drawn glyph by glyph,
// over a picture where every pixel differs from its neighbours.
TEST_F(Text, AStoredLineDrawnFromItsStripIsTheLineGlyphByGlyph) {
    for (const TextLine& line : TEXT_LINES) {
        ASSERT_NE(line.strip, nullptr);
        // p still carries the previous line's text, so the picture is filled afresh for each line.
        SetUp();
        Presentation glyph_by_glyph(pc);
        glyph_by_glyph.FrameBuffer = p.FrameBuffer;
        // This copy of the line leaves the strip out, which selects the glyph-by-glyph way.
        draw_text_line(glyph_by_glyph, {line.count, line.glyphs, line.destination});
        draw_text_line(p, line);
        EXPECT_EQ(p.FrameBuffer, glyph_by_glyph.FrameBuffer) << "line at " << line.destination;
    }
}

// A strip holds only what fits in the frame: glyphs running past the row's right edge are left
// out, and a line whose rows run past the frame's last row gives an empty strip.
TEST(TextStrip, KeepsToTheFrame) {
    const uint16_t glyphs[20] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    struct Case {
        uint16_t count, destination, begin, end;
    };
    // begin and end are rounded outwards to multiples of 32: three glyphs from column 35 end at 35
    // + 2 * 17 + 10 = 79, which gives 32 and 96. In the second case glyph 20 would start at column
    // 323, past the edge.
    const Case cases[] = {
        {3, 100 * 320 + 35, 32, 96},    // columns 35..79
        {20, 10 * 320, 0, 320},         // 19 glyphs fit: columns 0..316
        {3, 10 * 320 + 300, 288, 320},  // one glyph fits: columns 300..310
        {1, 10 * 320 + 310, 0, 0},      // none fits
        {3, 189 * 320, 0, 64},          // rows 189..199, the last ones
        {3, 190 * 320, 0, 0},           // row 200 would be past the frame
    };
    for (const Case& c : cases) {
        const TextStrip strip = make_text_strip({c.count, glyphs, c.destination});
        // The top is set even for an empty strip, which is marked by begin and end both being 0.
        EXPECT_EQ(strip.top, c.destination / 320 * 320);
        EXPECT_EQ(strip.begin, c.begin) << c.count << " glyphs at " << c.destination;
        EXPECT_EQ(strip.end, c.end) << c.count << " glyphs at " << c.destination;
    }
}

TEST(GlyphSheet, BandsStartWhereTheRuleSays) {
    EXPECT_EQ(glyph_sheet_offset(1), 321);
    EXPECT_EQ(glyph_sheet_offset(26), 321 + 12 * 25);
    // The second band starts at row 13, column 1: 13 * 320 + 1 = 4161.
    EXPECT_EQ(glyph_sheet_offset(27), 4161);
    EXPECT_EQ(glyph_sheet_offset(52), 4161 + 12 * 25);
}

TEST(TextLines, SaySomethingWhereTheyBelong) {
    // Read the lines back through the characters that the font's art gives each cell.
    auto art = parse_font_art(
        read_text_file(std::filesystem::path(FENWALDO_SOURCE_DIR) / "assets/font.txt"));
    struct Expected {
        const char* text;
        uint16_t destination;
    };
    const Expected expected[] = {{"THE FEN GLOW", 31095}, {"WALK THE FLOOR!", 6410},
                                 {"AND", 19235},          {"KEEP TIME", 57720},
                                 {"TAP A FOOT", 44880},   {"DANCE TILL DAWN!", 32035}};
    // Walking on from the first array works only while the six arrays lie end to end in this
    // order; their lengths 12, 15, 3, 9, 10 and 16 add up to the 65 checked at the end.
    const uint16_t* next = TEXT_LINES[0].glyphs;
    for (size_t i = 0; i < 6; ++i) {
        const TextLine& line = TEXT_LINES[i];
        EXPECT_EQ(line.glyphs, next) << "each array follows the one before it";
        next += line.count;
        std::string text;
        for (uint16_t k = 0; k < line.count; ++k) {
            auto cell = art.find(line.glyphs[k]);
            // A cell that the art does not define reads as a space.
            text += cell == art.end() ? ' ' : cell->second.character;
        }
        EXPECT_EQ(text, expected[i].text);
        EXPECT_EQ(line.destination, expected[i].destination);
    }
    EXPECT_EQ(next - TEXT_LINES[0].glyphs, 65);
}

TEST(TextLines, TheDemoAndTheFontArtAgreeOnEveryCharacter) {
    auto art = parse_font_art(
        read_text_file(std::filesystem::path(FENWALDO_SOURCE_DIR) / "assets/font.txt"));
    for (uint16_t glyph = 1; glyph <= GLYPH_COUNT; ++glyph) {
        // Glyph numbers start at 1 but the table's index starts at 0.
        char character = FONT_CHARACTERS[glyph - 1];
        auto cell = art.find(glyph);
        EXPECT_EQ(cell == art.end() ? ' ' : cell->second.character, character) << "glyph " << glyph;
    }
}

}  // namespace
