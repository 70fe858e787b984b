/*
 * Feeds a table of tracker sample records through convert_sample and compares the results. A row
 * holds an input measured in bytes, the expected result in two-byte words, and the one
 * approximation the report should name, if there is one. The parameterised test builds a
 * TrackerSample from the row, converts it, then checks the record, the copied data and the report.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tools/modconv/convert.h"

namespace modconv {
namespace {

struct SampleCase {
    const char* name;
    uint32_t length, loop_start, loop_length;  // tracker bytes
    uint8_t finetune, volume;
    uint16_t words, loop_start_words, loop_length_words;
    uint8_t out_volume;
    // Empty means that no approximation at all may be reported, so rows that lose nothing leave it
    // out.
    std::optional<Approximation> reported = std::nullopt;
};

std::ostream& operator<<(std::ostream& os, const SampleCase& c) {
    return os << c.name;
}

// A start of 1600 is expected at 800 bytes (word 400), where a 200-byte loop just ends with the
// 1000-byte sample. A loop from 900 keeps the 100 bytes left, 50 words. After a cut to 32767
// words, a loop from word 30000 keeps 2767.
const SampleCase SAMPLE_CASES[] = {
    {"plain", 1000, 0, 0, 0, 40, 500, 0, 0, 40},
    {"one-word loop is no loop", 1000, 200, 2, 0, 40, 500, 0, 0, 40},
    {"two-word loop loops", 1000, 200, 4, 0, 40, 500, 100, 2, 40},
    {"full loop", 1000, 0, 1000, 0, 40, 500, 0, 500, 40},
    {"finetune dropped", 1000, 0, 0, 5, 40, 500, 0, 0, 40, Approximation::FinetuneDropped},
    {"finetune high bits ignored", 1000, 0, 0, 0xF0, 40, 500, 0, 0, 40},
    {"volume above 64", 1000, 0, 0, 0, 70, 500, 0, 0, 64, Approximation::SampleVolumeClamped},
    {"loop start stored in bytes", 1000, 1600, 200, 0, 40, 500, 400, 100, 40},
    {"loop past the end clipped", 1000, 900, 800, 0, 40, 500, 450, 50, 40,
     Approximation::LoopClipped},
    {"loop starting past the end dropped", 1000, 3000, 400, 0, 40, 500, 0, 0, 40,
     Approximation::LoopClipped},
    {"longest that fits", 65534, 0, 0, 0, 64, 32767, 0, 0, 64},
    {"longer cut", 70000, 0, 0, 0, 64, 32767, 0, 0, 64, Approximation::SampleCut},
    {"cut keeps a loop before the cut", 70000, 100, 1000, 0, 64, 32767, 50, 500, 64,
     Approximation::SampleCut},
    {"cut clips a loop across it", 70000, 60000, 8000, 0, 64, 32767, 30000, 2767, 64,
     Approximation::SampleCut},
    {"cut drops a loop behind it", 70000, 66000, 2000, 0, 64, 32767, 0, 0, 64,
     Approximation::SampleCut},
    {"empty", 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

class SampleConversion : public testing::TestWithParam<SampleCase> {};

TEST_P(SampleConversion, RecordsBecomeWordCounts) {
    const SampleCase& c = GetParam();
    TrackerSample in;
    in.length = c.length;
    in.loop_start = c.loop_start;
    in.loop_length = c.loop_length;
    in.finetune = c.finetune;
    in.volume = c.volume;
    in.data.resize(c.length);
    // Mixing in the high byte makes neighbouring 256-byte blocks differ (byte 0 is 0, byte 256 is
    // 1), so data copied from the wrong block shows.
    for (uint32_t i = 0; i < c.length; ++i) in.data[i] = static_cast<uint8_t>(i ^ (i >> 8));

    ConversionReport report;
    const NativeSample out = convert_sample(in, report);
    EXPECT_EQ(out.length_words, c.words);
    EXPECT_EQ(out.loop_start_words, c.loop_start_words);
    EXPECT_EQ(out.loop_length_words, c.loop_length_words);
    EXPECT_EQ(out.volume, c.out_volume);
    // A wrong size ends the test here, because std::equal below reads as many input bytes as the
    // output holds.
    ASSERT_EQ(out.data.size(), size_t{c.words} * 2);
    EXPECT_TRUE(std::equal(out.data.begin(), out.data.end(), in.data.begin()));
    if (c.reported) {
        EXPECT_EQ(report.count(*c.reported), 1u);
        // The total shows that nothing else was reported: a cut that also clips the loop counts as
        // SampleCut alone.
        EXPECT_EQ(report.approximation_total(), 1u);
    } else {
        EXPECT_EQ(report.approximation_total(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, SampleConversion, testing::ValuesIn(SAMPLE_CASES));

}  // namespace
}  // namespace modconv
