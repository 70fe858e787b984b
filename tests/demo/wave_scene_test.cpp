#include "demo/wave_scene.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "demo/image_areas.h"
#include "tests/support/fake_pc.h"

namespace {

constexpr double PI = 3.14159265358979323846;

using StretchRow = void (*)(const uint8_t*, uint8_t*, uint16_t);

// The picture columns one stretched row samples, read through two source rows whose bytes
// hold the low and the high byte of their own column numbers.
std::array<int, 320> sampled_columns(uint16_t a, StretchRow stretch = &stretch_row) {
    std::array<uint8_t, 320> low{}, high{};
    for (int i = 0; i < 320; ++i) {
        low[size_t(i)] = uint8_t(i);
        high[size_t(i)] = uint8_t(i >> 8);
    }
    std::array<uint8_t, 320> low_out{}, high_out{};
    stretch(low.data(), low_out.data(), a);
    stretch(high.data(), high_out.data(), a);
    std::array<int, 320> columns{};
    for (size_t x = 0; x < 320; ++x) columns[x] = low_out[x] | high_out[x] << 8;
    return columns;
}

TEST(WaveTable, IsOneSinePeriodOfAmplitude127) {
    for (uint16_t i = 0; i < WAVE_ENTRIES; ++i) {
        EXPECT_EQ(wave_value(i), std::lround(127 * std::sin(2 * PI * i / 256))) << "entry " << i;
    }
    EXPECT_EQ(wave_value(0), 0);
    EXPECT_EQ(wave_value(64), 127);
    EXPECT_EQ(wave_value(192), -127);
}

TEST(StretchedRow, StepsAndColumnsOfFourRows) {
    struct Case {
        uint16_t a;
        uint32_t row_step;
        int first, last;
    };
    const Case cases[] = {
        {9, 60300, 9, 302}, {72, 35027, 72, 242}, {136, 20369, 136, 235}, {263, 0, 263, 284}};
    for (const Case& c : cases) {
        if (c.row_step) {
            EXPECT_EQ(stretch_row_step(c.a), c.row_step) << "a = " << c.a;
        }
        auto columns = sampled_columns(c.a);
        EXPECT_EQ(columns.front(), c.first) << "a = " << c.a;
        EXPECT_EQ(columns.back(), c.last) << "a = " << c.a;
    }
}

TEST(StretchedRow, TheAccumulatorStartsAt320Plus2a) {
    // Against a start of 0, the start value moves a sample to the next column in about 1.7 %
    // of all (a, x) pairs, and the drawn row follows the start of 320 + 2a every time.
    int moved = 0, pairs = 0;
    for (uint16_t a = 9; a <= 263; ++a) {
        auto columns = sampled_columns(a);
        uint32_t step = stretch_row_step(a);
        for (uint32_t x = 0; x < 320; ++x) {
            int from_zero = a + int((x * step) >> 16);
            int from_start = a + int((320 + 2u * a + x * step) >> 16);
            ASSERT_EQ(columns[x], from_start) << "a = " << a << ", x = " << x;
            moved += from_start != from_zero;
            ++pairs;
        }
    }
    double share = 100.0 * moved / pairs;
    EXPECT_GT(share, 1.5);
    EXPECT_LT(share, 1.9);
}

// Both ways stretch_row can take sample the columns of the accumulator's formula, for every
// start column a row can have (9..264) and beyond.
TEST(StretchedRow, ThePlainAndTheShuffledWaySampleTheFormulasColumns) {
    std::vector<std::pair<const char*, StretchRow>> ways = {{"plain", &stretch_row_plain}};
    if (stretch_row_fast_available()) ways.emplace_back("shuffled", &stretch_row_fast);
    for (const auto& [name, way] : ways) {
        for (uint16_t a = 0; a < 320; ++a) {
            const auto columns = sampled_columns(a, way);
            const uint32_t step = stretch_row_step(a);
            for (uint32_t x = 0; x < 320; ++x) {
                ASSERT_EQ(columns[x], a + int((320 + 2u * a + x * step) >> 16))
                    << name << ", a = " << a << ", x = " << x;
            }
        }
    }
}

TEST(StretchedRow, EveryStartColumnReadsInsideItsRow) {
    for (uint16_t a = 9; a <= 263; ++a) {
        auto columns = sampled_columns(a);
        EXPECT_GE(columns.front(), a);
        EXPECT_LE(columns.back(), 302) << "a = " << a;
    }
}

struct WavePicture : ::testing::Test {
    FakePc pc;
    Presentation p{pc};

    // Row y as draw_stretched_row draws it from start column a.
    std::array<uint8_t, 320> expected_row(int y, uint16_t a) const {
        std::array<uint8_t, 320> row{};
        stretch_row(PictureImage.data() + y * SCREEN_WIDTH, row.data(), a);
        return row;
    }
    std::array<uint8_t, 320> drawn_row(int y) const {
        std::array<uint8_t, 320> row{};
        std::copy_n(p.FrameBuffer.begin() + y * SCREEN_WIDTH, 320, row.begin());
        return row;
    }
};

TEST_F(WavePicture, EachRowStartsWhereTheWaveSays) {
    p.state.wave_phase = 0;
    p.state.zoom_ramp = 128;
    draw_wave_picture(p);
    EXPECT_EQ(drawn_row(0), expected_row(0, 72)) << "table value 0";
    EXPECT_EQ(drawn_row(32), expected_row(32, 9)) << "table value 127";
    EXPECT_EQ(drawn_row(96), expected_row(96, 136)) << "table value -127";
    EXPECT_EQ(p.state.wave_phase, 0);
}

TEST_F(WavePicture, NegativeHalvesRoundDown) {
    p.state.wave_phase = 255;  // row 0 reads -3, which halves to -2
    p.state.zoom_ramp = 128;
    ASSERT_EQ(wave_value(255), -3);
    draw_wave_picture(p);
    EXPECT_EQ(drawn_row(0), expected_row(0, 74));
}

TEST_F(WavePicture, TheFirstFrameUsesTheNarrowestViews) {
    p.state.wave_phase = 0;
    p.state.zoom_ramp = 1;
    draw_wave_picture(p);
    EXPECT_EQ(drawn_row(96), expected_row(96, 263));
    EXPECT_EQ(drawn_row(32), expected_row(32, 136));
}

TEST_F(WavePicture, EveryByteOfTheFrameIsRewritten) {
    p.FrameBuffer.fill(255);  // a value the picture never holds
    p.state.wave_phase = 77;
    p.state.zoom_ramp = 40;
    draw_wave_picture(p);
    for (size_t i = 0; i < p.FrameBuffer.size(); ++i) ASSERT_NE(p.FrameBuffer[i], 255) << i;
}

}  // namespace
