#include "host/resampler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<StereoFrame> ramp(int first, int count, int step) {
    std::vector<StereoFrame> frames;
    for (int i = 0; i < count; ++i) {
        const auto value = int16_t(first + i * step);
        frames.push_back({value, int16_t(-value)});
    }
    return frames;
}

std::vector<int16_t> lefts(const std::vector<StereoFrame>& frames) {
    std::vector<int16_t> values;
    for (const StereoFrame& frame : frames) values.push_back(frame.left);
    return values;
}

TEST(Resampler, EqualRatesPassFramesThroughOneFrameLate) {
    Resampler resampler(44100);
    std::vector<StereoFrame> out;
    const auto first = ramp(100, 5, 7);
    const auto second = ramp(135, 5, 7);
    resampler.convert(first, 44100, out);
    resampler.convert(second, 44100, out);
    auto expected = first;
    expected.insert(expected.end(), second.begin(), second.end() - 1);
    EXPECT_EQ(out, expected);
}

TEST(Resampler, InterpolatesBetweenInputFrames) {
    struct Case {
        const char* name;
        double input_rate_hz;
        double output_rate_hz;
        std::vector<int16_t> expected;
    };
    const Case cases[] = {
        {"double rate adds midpoints", 1000, 2000, {0, 50, 100, 150, 200, 250, 300, 350}},
        {"half rate takes every second frame", 2000, 1000, {0, 200}},
        {"three quarters", 3000, 4000, {0, 75, 150, 225, 300, 375}},
    };
    for (const Case& c : cases) {
        Resampler resampler(c.output_rate_hz);
        std::vector<StereoFrame> out;
        resampler.convert(ramp(0, 5, 100), c.input_rate_hz, out);
        EXPECT_EQ(lefts(out), c.expected) << c.name;
        for (const StereoFrame& frame : out) EXPECT_EQ(frame.right, -frame.left) << c.name;
    }
}

// A source that changes its rate between batches still gives an even stream: a ramp stays
// a ramp, without a step or a repeated frame at the seam.
TEST(Resampler, StaysContinuousAcrossRateChanges) {
    Resampler resampler(1000);
    std::vector<StereoFrame> out;
    // The ramp rises by 10 per millisecond throughout: 10 per frame at 1 kHz, 5 at 2 kHz, 20 at
    // 500 Hz. Output at 1 kHz must rise by 10 per frame.
    resampler.convert(ramp(0, 10, 10), 1000, out);
    resampler.convert(ramp(100, 20, 5), 2000, out);
    resampler.convert(ramp(200, 6, 20), 500, out);
    const auto values = lefts(out);
    ASSERT_GT(values.size(), 20u);
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], int16_t(i * 10)) << i;
}

}  // namespace
