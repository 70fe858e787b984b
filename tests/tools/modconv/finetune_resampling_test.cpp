#include "tools/modconv/finetune_resampling.h"

#include <gtest/gtest.h>

#include <cmath>

namespace modconv {
namespace {

TrackerSample sine(uint32_t length, uint32_t period, uint8_t finetune, uint32_t loop_start = 0,
                   uint32_t loop_length = 0) {
    TrackerSample s;
    s.length = length;
    s.finetune = finetune;
    s.volume = 64;
    s.loop_start = loop_start;
    s.loop_length = loop_length;
    for (uint32_t i = 0; i < length; ++i)
        s.data.push_back(uint8_t(int8_t(std::lround(100 * std::sin(2 * M_PI * i / period)))));
    return s;
}

// Samples per cycle of the data between `from` and `to`, from its upward zero crossings.
double cycle_length(const std::vector<uint8_t>& data, uint32_t from, uint32_t to) {
    std::vector<double> ups;
    for (uint32_t i = from + 1; i < to; ++i) {
        const int a = int8_t(data[i - 1]), b = int8_t(data[i]);
        if (a < 0 && b >= 0) ups.push_back(i - 1 + double(-a) / (b - a));
    }
    return (ups.back() - ups.front()) / double(ups.size() - 1);
}

// Finetune +7 is 2^(7/96) = 1.0518 times higher: 1,000 bytes become 950 (950.8 in whole
// words), each 32-byte cycle 30.4 bytes. Finetune -8 (nibble 8): 1,060 bytes (1,059.5).
TEST(FinetuneResampling, OneShotSampleShrinksOrGrowsByTheFinetune) {
    const ResampledSample up = resample_for_finetune(sine(1000, 32, 7));
    EXPECT_EQ(up.sample.length, 950u);
    EXPECT_EQ(up.sample.data.size(), 950u);
    EXPECT_EQ(up.sample.finetune, 0);
    EXPECT_NEAR(up.pitch_factor, 1000.0 / 950, 1e-9);
    EXPECT_NEAR(cycle_length(up.sample.data, 100, 850), 32 / up.pitch_factor, 0.05);

    const ResampledSample down = resample_for_finetune(sine(1000, 32, 8));
    EXPECT_EQ(down.sample.length, 1060u);
    EXPECT_NEAR(cycle_length(down.sample.data, 100, 950), 32 / down.pitch_factor, 0.05);
}

// A 32-byte loop cannot shrink by 2^(3/96) (to 31.3 bytes) in whole words. Repeated n times it
// becomes 31.31 n bytes; the first n within a cent of whole words is 20: 626.3 bytes, 626.
TEST(FinetuneResampling, ShortLoopIsRepeatedToKeepItsPitch) {
    const ResampledSample r = resample_for_finetune(sine(96, 32, 3, 64, 32));
    EXPECT_EQ(r.sample.loop_length, 626u);
    EXPECT_EQ(r.sample.loop_start % 2, 0u);
    EXPECT_NEAR(r.sample.loop_start, 64 / r.pitch_factor, 1.0);
    EXPECT_EQ(r.sample.length, r.sample.loop_start + r.sample.loop_length);
    EXPECT_NEAR(1200 * std::log2(r.pitch_factor), 3 * 100.0 / 8, 1.0);
    // Seamless: the loop's last bytes lead into its first as the cycle goes on.
    const auto at = [&](uint32_t i) { return int(int8_t(r.sample.data[i])); };
    const uint32_t end = r.sample.length;
    EXPECT_NEAR(at(end - 1) + (at(end - 1) - at(end - 2)), at(r.sample.loop_start), 12);
}

// Stored at twice its rate a loop keeps its shape exactly: twice as many words, no copies.
TEST(FinetuneResampling, DoubledLoopNeedsNoCopies) {
    const ResampledSample r = resample_sample(sine(96, 32, 0, 64, 32), 0.5);
    EXPECT_EQ(r.sample.loop_start, 128u);
    EXPECT_EQ(r.sample.loop_length, 64u);
    EXPECT_EQ(r.pitch_factor, 0.5);
    EXPECT_NEAR(cycle_length(r.sample.data, 0, 192), 64, 0.1);
}

TEST(FinetuneResampling, SampleWithoutFinetuneStaysAsItIs) {
    const TrackerSample s = sine(500, 20, 0x10);  // only the low nibble is the finetune
    const ResampledSample r = resample_for_finetune(s);
    EXPECT_EQ(r.sample.data, s.data);
    EXPECT_EQ(r.pitch_factor, 1.0);
}

}  // namespace
}  // namespace modconv
