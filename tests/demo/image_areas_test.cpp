// The stored image areas and palettes keep the formats and properties the scenes rely on.
#include "demo/image_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

struct Colour {
    int r, g, b;
    friend bool operator==(Colour, Colour) = default;
};

// A palette is a flat run of r, g, b bytes, so entry 248 starts at byte 744.
Colour entry(const Palette& palette, int i) {
    return {palette[size_t(i * 3)], palette[size_t(i * 3 + 1)], palette[size_t(i * 3 + 2)]};
}

// The colours of entries 248 to 253, brightest first; the font's drawn pixels hold these same
// entry numbers.
const Colour TEXT_COLOURS[6] = {{63, 63, 63}, {56, 54, 56}, {48, 43, 48},
                                {36, 29, 37}, {26, 17, 27}, {19, 10, 19}};

uint8_t sprite(int row, int column) {
    return SpriteImage[size_t(row * SCREEN_WIDTH + column)];
}

TEST(Palettes, ComponentsFitTheSixBitDacAndTextColoursAgree) {
    for (const Palette* palette : {&TrailPalette, &FloorPalette, &PicturePalette}) {
        EXPECT_LE(*std::max_element(palette->begin(), palette->end()), 63);
    }
    // Text lines are drawn in both the glow and the floor frames, so the two palettes have to
    // agree on these entries for the text to look the same.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(entry(TrailPalette, 248 + i), TEXT_COLOURS[i]) << 248 + i;
        EXPECT_EQ(entry(FloorPalette, 248 + i), TEXT_COLOURS[i]) << 248 + i;
    }
}

TEST(Palettes, TrailRampsFromBlackToItsBrightestAndHoldsIt) {
    const Colour brightest{63, 44, 62};
    EXPECT_EQ(entry(TrailPalette, 0), (Colour{0, 0, 0}));
    EXPECT_EQ(entry(TrailPalette, 63), brightest);
    // No component may fall and the sum must grow, so no two neighbouring entries of the ramp are
    // equal.
    for (int i = 1; i < 64; ++i) {
        Colour a = entry(TrailPalette, i - 1), b = entry(TrailPalette, i);
        EXPECT_TRUE(b.r >= a.r && b.g >= a.g && b.b >= a.b && b.r + b.g + b.b > a.r + a.g + a.b)
            << "entry " << i << " is brighter than the one before";
    }
    // The sprite peaks at 127 and the decay takes one off a frame, so a peak pixel keeps the
    // brightest colour from 127 down to 63 before it starts to dim.
    for (int i = 64; i < 128; ++i) EXPECT_EQ(entry(TrailPalette, i), brightest) << i;
}

TEST(Palettes, TheFloorsSkyIsDarkRed) {
    EXPECT_EQ(entry(FloorPalette, 0), (Colour{10, 0, 0}));
}

TEST(PictureImage, UsesColours0To254WithDetailAcrossTheWidth) {
    // 255 stays free, so the wave scene's test can fill a frame with it and find bytes that were
    // not rewritten.
    EXPECT_LE(*std::max_element(PictureImage.begin(), PictureImage.end()), 254);
    // Scene three magnifies rows, so every band of columns it shows must hold detail.
    for (int left = 9; left < 303; left += 21) {
        std::set<uint8_t> values;
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int x = left; x < left + 21; ++x)
                values.insert(PictureImage[size_t(y * SCREEN_WIDTH + x)]);
        }
        EXPECT_GE(values.size(), 60u) << "columns " << left << "..";
    }
}

TEST(SpriteImage, IsASmoothRoundGlowInsideItsBlock) {
    uint8_t peak = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            uint8_t v = sprite(y, x);
            // A square of 47 by 47 pixels around row 25, column 32, which reaches 23 pixels each
            // way.
            bool inside = y >= 2 && y <= 48 && x >= 9 && x <= 55;
            if (!inside) {
                ASSERT_EQ(v, 0) << x << "," << y;
            }
            ASSERT_LE(v, 127);
            peak = std::max(peak, v);
        }
    }
    EXPECT_EQ(peak, 127);
    EXPECT_EQ(sprite(25, 32), 127) << "brightest in the middle";
    // Rising without a step from the rim to the middle, along the middle row and column.
    for (int x = 1; x <= 32; ++x) {
        EXPECT_GE(sprite(25, x), sprite(25, x - 1));
        EXPECT_LE(sprite(25, x) - sprite(25, x - 1), 16);
    }
    for (int y = 1; y <= 25; ++y) {
        EXPECT_GE(sprite(y, 32), sprite(y - 1, 32));
        EXPECT_LE(sprite(y, 32) - sprite(y - 1, 32), 16);
    }
    // Columns 20 and 44 both lie 12 from the middle column 32, as rows 13 and 37 do from row 25.
    EXPECT_EQ(sprite(25, 20), sprite(25, 44)) << "round: the same at equal distances";
    EXPECT_EQ(sprite(13, 32), sprite(37, 32));
}

TEST(FloorTexture, UsesColours0To24AndTilesWithoutASeam) {
    EXPECT_LE(*std::max_element(FloorTexture.begin(), FloorTexture.end()), 24);
    // The mask makes row or column 128 read as 0, so the step functions can take k = 128 as the
    // step from 127 back to 0.
    auto at = [](int row, int column) {
        return int(FloorTexture[size_t((row & 127) * 128 + (column & 127))]);
    };
    // The step across the wrap-around is no larger than the steps inside the tile.
    auto column_step = [&](int k) {
        int sum = 0;
        for (int r = 0; r < 128; ++r) sum += std::abs(at(r, k) - at(r, k - 1));
        return sum;
    };
    auto row_step = [&](int k) {
        int sum = 0;
        for (int c = 0; c < 128; ++c) sum += std::abs(at(k, c) - at(k - 1, c));
        return sum;
    };
    int widest_column = 0, widest_row = 0;
    for (int k = 1; k < 128; ++k) {
        widest_column = std::max(widest_column, column_step(k));
        widest_row = std::max(widest_row, row_step(k));
    }
    // The limit is relative: the seam's summed change may not exceed the largest of the 127 steps
    // inside the tile, so it holds for busy and calm textures alike.
    EXPECT_LE(column_step(128), widest_column);
    EXPECT_LE(row_step(128), widest_row);
}

TEST(FontImage, HasGridLinesGlyphColoursAndFiveEmptyCells) {
    auto at = [](int row, int column) { return FontImage[size_t(row * SCREEN_WIDTH + column)]; };
    // Cells of 11 by 11 pixels lie in a grid with a pitch of 12, so 26 cells need 313 columns and
    // two bands need 25 rows.
    for (int column = 0; column <= 312; ++column) {
        EXPECT_EQ(at(0, column), 1);
        EXPECT_EQ(at(12, column), 1);
        EXPECT_EQ(at(24, column), 1);
    }
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column <= 312; column += 12) EXPECT_EQ(at(row, column), 1);
    }
    for (int glyph = 1; glyph <= 52; ++glyph) {
        // Glyphs count from 1, 26 to a band: glyph 42 has index 15 in the second band, so left =
        // 181 and top = 13.
        int left = 1 + 12 * ((glyph - 1) % 26);
        int top = glyph <= 26 ? 1 : 13;
        int drawn = 0;
        for (int row = top; row < top + 11; ++row) {
            for (int column = left; column < left + 11; ++column) {
                uint8_t v = at(row, column);
                EXPECT_TRUE(v == 0 || (v >= 248 && v <= 253)) << "glyph " << glyph;
                drawn += v != 0;
            }
        }
        // Glyphs 42, 43, 50, 51 and 52, the same cells that the text tests draw to see that
        // nothing changes.
        bool empty = glyph == 42 || glyph == 43 || glyph >= 50;
        if (empty) {
            EXPECT_EQ(drawn, 0) << "glyph " << glyph;
        } else {
            EXPECT_GT(drawn, 5) << "glyph " << glyph;
        }
    }
}

}  // namespace
