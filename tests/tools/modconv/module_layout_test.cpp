// Whole modules through the reader, the converter and the writer: tags, channel layouts, the
// header fields of the target format and the song walk.
#include <gtest/gtest.h>

#include "tests/tools/modconv/module_builder.h"
#include "tools/modconv/convert.h"
#include "tools/modconv/mod_reader.h"
#include "tools/modconv/mod_writer.h"
#include "tools/modconv/native_check.h"

namespace modconv {
namespace {

using test::cell;
using test::make_module;
using test::PERIOD_B3;
using test::PERIOD_C1;
using test::PERIOD_C2;

// The mapping as it stands: without fitting to a card, which rewrites parameters and fills
// free cells (tests/tools/modconv/effect_fitting_test.cpp).
constexpr ConversionOptions AS_MAPPED{.fit_effects = false};

// Converts without effect fitting and reads the result back, so callers compare cells instead of
// bytes. A failure is recorded but does not stop the test, because gtest's ASSERT macros cannot be
// used in a function that returns a value; the caller then gets an empty module, which is why some
// tests assert the channel count before looking at cells.
NativeModule convert_bytes(const std::vector<uint8_t>& bytes, ConversionReport& report) {
    const auto out = convert_protracker(bytes, report, AS_MAPPED);
    EXPECT_TRUE(out.has_value()) << report.error;
    if (!out) return {};
    std::string error;
    auto native = read_native_module(*out, error);
    EXPECT_TRUE(native.has_value()) << error;
    return native ? *native : NativeModule{};
}

// Reads the target's total length field, which is little-endian, unlike the sample words that put
// the high byte first. The caller must make sure that at + 3 lies inside the vector.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}

// The byte layouts of both formats, written out by hand rather than by the tools' writers.
TEST(ModuleLayout, HandMadeFourChannelModule) {
    // A 1,084-byte header, one pattern of 64 rows x 4 channels x 4 bytes, and 4 bytes of sample
    // data.
    std::vector<uint8_t> in(1084 + 1024 + 4, 0);
    in[0] = 'T';
    const size_t record = 20 + 30 * 2;  // sample 3
    // Lengths are big-endian words at bytes 22 and 23 of the record, so 2 words account for
    // exactly the 4 sample bytes at the end of the file.
    in[record + 23] = 2;                // 2 words
    in[record + 25] = 48;               // volume
    in[record + 27] = 1;                // loop start 1 word
    in[record + 29] = 1;                // loop length 1 word: no loop
    in[950] = 1;
    in[951] = 0x7F;
    in[1080] = 'M', in[1081] = '.', in[1082] = 'K', in[1083] = '.';
    // Row 0, channel 1: instrument 0x13, period 428 (0x1AC), command C, parameter 0x20.
    const size_t at = 1084 + 4;
    // The instrument is split over two bytes: its high nibble 1 shares the first byte with the
    // period's top nibble 1, and its low nibble 3 shares the third with the command, giving 11 AC
    // 3C 20.
    in[at] = 0x11, in[at + 1] = 0xAC, in[at + 2] = 0x3C, in[at + 3] = 0x20;
    in[1084 + 1024 + 0] = 0x11, in[1084 + 1024 + 3] = 0x44;  // the sample's bytes

    ConversionReport report;
    const auto out = convert_protracker(in, report, AS_MAPPED);
    ASSERT_TRUE(out.has_value()) << report.error;
    ASSERT_EQ(out->size(), 1084 + 1024 + 4);
    EXPECT_EQ((*out)[0], 'T');
    EXPECT_EQ((*out)[record + 22], 0);
    EXPECT_EQ((*out)[record + 23], 2);
    EXPECT_EQ((*out)[record + 25], 48);
    // A tracker loop of one word means no loop, and the target expresses that with zeros, so the
    // start of 1 word must go as well.
    EXPECT_EQ((*out)[record + 27], 0);  // no loop: start and length 0
    EXPECT_EQ((*out)[record + 29], 0);
    EXPECT_EQ((*out)[950], 1);
    EXPECT_EQ((*out)[951], '4');
    // The four bytes that held the tag now hold the size of the whole file; the channel count has
    // moved to the marker '4' at 951.
    EXPECT_EQ(le32(*out, 1080), out->size());
    const std::vector<uint8_t> cell0(out->begin() + 1084, out->begin() + 1092);
    // Two cells: channel 0 is empty, with 0xFF for no note, and channel 1 has the instrument
    // joined again to 0x13 and period 428 turned into note 47.
    EXPECT_EQ(cell0, (std::vector<uint8_t>{0, 0xFF, 0, 0, 0x13, 47, 0x0C, 0x20}));
    EXPECT_EQ((*out)[1084 + 1024], 0x11);
    EXPECT_EQ((*out)[1084 + 1024 + 3], 0x44);
}

TEST(ModuleLayout, TrackerWriterAndReaderAgree) {
    for (const char* tag : {"M.K.", "6CHN", "8CHN", "FLT8"}) {
        const int channels = tag[0] == '6' ? 6 : tag[0] == 'M' ? 4 : 8;
        TrackerModule m = make_module(channels, 3, tag);
        // make_module only sets the tag and the channel count, so the split pattern layout has to
        // be chosen separately to match the tag.
        if (tag[0] == 'F') m.layout = PatternLayout::Flt8Halves;
        m.orders = {};
        m.song_length = 4;
        m.orders[0] = 2, m.orders[1] = 0, m.orders[2] = 1, m.orders[3] = 2;
        // Lengths and loop points are even because the file stores them in words; an odd value
        // could not survive the round trip.
        test::set_sample(m, 1, 100, 30, 20, 40, 3);
        test::set_sample(m, 31, 8);
        // Instruments from 17 up need both nibbles of the split field, and row 63 is the last of
        // the pattern, so a wrong stride or a lost high nibble shows up in the comparison.
        for (int c = 0; c < channels; ++c)
            m.cell(1, 63, c) = cell(static_cast<uint8_t>(c + 17), 300, 0xA, 0x12);
        ConversionReport report;
        const auto read = read_tracker_module(write_tracker_module(m), report);
        ASSERT_TRUE(read.has_value()) << tag << ": " << report.error;
        EXPECT_EQ(read->cells, m.cells) << tag;
        EXPECT_EQ(read->samples, m.samples) << tag;
        EXPECT_EQ(read->orders, m.orders) << tag;
        EXPECT_EQ(read->channel_count, channels) << tag;
        EXPECT_EQ(read->layout, m.layout) << tag;
    }
}

TEST(ModuleLayout, FourChannelTags) {
    for (const char* tag : {"M.K.", "M!K!", "4CHN", "FLT4"}) {
        TrackerModule m = make_module(4, 1, tag);
        m.cell(0, 5, 3) = cell(2, PERIOD_C1);
        ConversionReport report;
        const NativeModule n = convert_bytes(write_tracker_module(m), report);
        EXPECT_EQ(n.channel_count, 4) << tag;
        EXPECT_EQ(n.cell(0, 5, 3), (PatternCell{2, 59, 0, 0})) << tag;
        EXPECT_TRUE(report.notes().empty()) << tag;
    }
}

TEST(ModuleLayout, SixChannelsWidenToEight) {
    TrackerModule m = make_module(6, 2, "6CHN");
    // Each channel gets its own instrument and parameter, so channels that were swapped or shifted
    // while widening would be noticed.
    for (int c = 0; c < 6; ++c)
        m.cell(1, 10, c) =
            cell(static_cast<uint8_t>(c + 1), PERIOD_C2, 0xC, static_cast<uint8_t>(c));
    ConversionReport report;
    const NativeModule n = convert_bytes(write_tracker_module(m), report);
    ASSERT_EQ(n.channel_count, 8);
    ASSERT_EQ(n.pattern_count, 2);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(n.cell(1, 10, c),
                  (PatternCell{static_cast<uint8_t>(c + 1), 47, 0xC, static_cast<uint8_t>(c)}));
    EXPECT_EQ(n.cell(1, 10, 6), PatternCell{});
    EXPECT_EQ(n.cell(1, 10, 7), PatternCell{});
    // Widening loses nothing, so it appears as a note and not as an approximation; strict mode is
    // about the latter.
    EXPECT_EQ(report.notes(), std::vector<std::string>{"6 channels widened to 8"});
    EXPECT_EQ(report.approximation_total(), 0u);
}

TEST(ModuleLayout, EightChannels) {
    TrackerModule m = make_module(8, 1, "8CHN");
    m.cell(0, 1, 7) = cell(9, PERIOD_B3);
    ConversionReport report;
    const NativeModule n = convert_bytes(write_tracker_module(m), report);
    EXPECT_EQ(n.channel_count, 8);
    EXPECT_EQ(n.cell(0, 1, 7), (PatternCell{9, 24, 0, 0}));
}

// FLT8 stores each eight-channel pattern as two four-channel ones, channels 0..3 first, and
// its order table names the first of each pair.
TEST(ModuleLayout, Flt8HalvesAreJoined) {
    std::vector<uint8_t> in(1084 + 4 * 1024, 0);
    in[950] = 2;
    in[952] = 2, in[953] = 0;  // order: pattern 1, then pattern 0
    in[1080] = 'F', in[1081] = 'L', in[1082] = 'T', in[1083] = '8';
    // Writes one raw cell into a four-channel block: 1,024 bytes a block, 16 a row, 4 a cell. Only
    // the low nibble of the instrument is stored, so it must stay below 16.
    auto put = [&](int block, int row, int channel, uint8_t instrument) {
        const size_t at = 1084 + 1024 * static_cast<size_t>(block) + 16 * static_cast<size_t>(row) +
                          4 * static_cast<size_t>(channel);
        in[at] = 0x01, in[at + 1] = 0xAC;  // period 428
        in[at + 2] = static_cast<uint8_t>(instrument << 4);
    };
    put(0, 0, 0, 1);  // pattern 0, channel 0
    put(1, 0, 1, 2);  // pattern 0, channel 5
    // Block 2 is the first half of pattern 1, since blocks pair up as 0 and 1, then 2 and 3;
    // channels in an odd block count from 4.
    put(2, 7, 3, 3);  // pattern 1, channel 3
    put(3, 7, 3, 4);  // pattern 1, channel 7

    ConversionReport report;
    const NativeModule n = convert_bytes(in, report);
    ASSERT_EQ(n.channel_count, 8);
    ASSERT_EQ(n.pattern_count, 2);
    EXPECT_EQ(n.orders[0], 1);
    EXPECT_EQ(n.orders[1], 0);
    EXPECT_EQ(n.cell(0, 0, 0).instrument, 1);
    EXPECT_EQ(n.cell(0, 0, 5).instrument, 2);
    EXPECT_EQ(n.cell(1, 7, 3).instrument, 3);
    EXPECT_EQ(n.cell(1, 7, 7).instrument, 4);
    EXPECT_EQ(n.cell(1, 7, 7).note, 47);
    EXPECT_EQ(report.approximation_total(), 0u);
}

TEST(ModuleLayout, Flt8OddOrderEntryIsRoundedDown) {
    TrackerModule m = make_module(8, 2, "FLT8");
    m.layout = PatternLayout::Flt8Halves;
    std::vector<uint8_t> bytes = write_tracker_module(m);
    // Patched in the file because the order table in memory names whole patterns. Entry 3 is
    // rounded down to block 2, which is pattern 1, and the change is reported once.
    bytes[953] = 3;  // the second half of pattern 1
    ConversionReport report;
    const NativeModule n = convert_bytes(bytes, report);
    EXPECT_EQ(n.orders[1], 1);
    EXPECT_EQ(report.count(Approximation::Flt8OddOrder), 1u);
}

TEST(ModuleLayout, FifteenSampleModule) {
    TrackerModule m = make_module(4, 2);
    m.sample_count = 15;
    test::set_sample(m, 15, 64, 20, 0, 64);
    m.cell(1, 0, 2) = cell(15, PERIOD_C2, 0xF, 0x03);
    const std::vector<uint8_t> bytes = write_tracker_module(m);
    // The old header is 20 bytes of title, 15 records of 30, 2 single bytes and 128 orders: 600 in
    // all, followed by two patterns and the sample.
    ASSERT_EQ(bytes.size(), 600 + 2 * 1024 + 64);

    ConversionReport report;
    const NativeModule n = convert_bytes(bytes, report);
    EXPECT_EQ(n.channel_count, 4);
    EXPECT_EQ(n.pattern_count, 2);
    EXPECT_EQ(n.cell(1, 0, 2), (PatternCell{15, 47, 0xF, 0x03}));
    // Samples count from 0 here, so index 14 is sample 15: 64 bytes, or 32 words. Index 15 does
    // not exist in the old layout and must come out empty.
    EXPECT_EQ(n.samples[14].length_words, 32);
    EXPECT_EQ(n.samples[14].loop_length_words, 32);
    EXPECT_EQ(n.samples[14].data, m.samples[14].data);
    EXPECT_EQ(n.samples[15].length_words, 0);
    EXPECT_EQ(report.notes(), std::vector<std::string>{"old 15-sample module"});
}

TEST(ModuleLayout, HeaderFieldsOfTheTarget) {
    TrackerModule m = make_module(4, 3);
    m.song_length = 5;
    m.orders = {2, 2, 0, 1, 0};
    m.orders[100] = 1;  // past the song length, names a stored pattern
    test::set_sample(m, 1, 10, 64);
    test::set_sample(m, 2, 0);
    test::set_sample(m, 3, 30, 12, 10, 20);
    const std::vector<uint8_t> bytes = write_tracker_module(m);
    ConversionReport report;
    const auto out = convert_protracker(bytes, report);
    ASSERT_TRUE(out.has_value());
    // Sample 2 has no data and adds nothing to the size, but its record still keeps sample 3 in
    // its place.
    EXPECT_EQ(out->size(), 1084 + 3 * 1024 + 10 + 30);
    EXPECT_EQ((*out)[950], 5);
    EXPECT_EQ(std::vector<uint8_t>(out->begin() + 952, out->begin() + 957),
              (std::vector<uint8_t>{2, 2, 0, 1, 0}));
    EXPECT_EQ((*out)[952 + 100], 1);
    EXPECT_EQ(le32(*out, 1080), out->size());
    EXPECT_EQ(report.pattern_count, 3);
    EXPECT_EQ(report.song_length, 5);
    EXPECT_EQ(report.output_size, out->size());
}

// Remembered parameters follow the song's order, not the patterns' numbering.
TEST(ModuleLayout, MemoryFollowsTheOrderTable) {
    TrackerModule m = make_module(4, 2);
    m.orders[0] = 1;
    m.orders[1] = 0;
    m.cell(1, 0, 0) = cell(1, PERIOD_C2, 0x3, 0x05);
    m.cell(0, 0, 0) = cell(1, PERIOD_C1, 0x3, 0x00);
    ConversionReport report;
    const NativeModule n = convert_bytes(write_tracker_module(m), report);
    // Pattern 1 plays first and leaves parameter 05, which the 300 in pattern 0 picks up; a walk
    // by pattern number would meet the 300 with nothing remembered. The target puts the
    // destination note into the command, 20 + 59 for period 856, so the note field is 0xFF.
    EXPECT_EQ(n.cell(0, 0, 0), (PatternCell{1, 0xFF, 20 + 59, 0x05}));
}

TEST(ModuleLayout, ReportCountsEveryApproximatedCell) {
    TrackerModule m = make_module(4, 2);
    // Spreads twelve 520 cells over both patterns and all four channels, to show that the count
    // covers the whole song and ends up in one line.
    for (int row = 0; row < 12; ++row) m.cell(row % 2, row, row % 4) = cell(0, 0, 0x5, 0x20);
    m.cell(1, 40, 0) = cell(0, 0, 0xF, 0x00);
    ConversionReport report;
    convert_bytes(write_tracker_module(m), report);
    EXPECT_EQ(report.count(Approximation::TonePortaSlideUp), 12u);
    const std::vector<std::string> expected = {"5xy slide up: 12 cells dropped to slide 0",
                                               "F00 (stop): 1 cell dropped"};
    EXPECT_EQ(report.approximation_lines(), expected);
}

TEST(ModuleLayout, StrictRefusesOnlyInexactModules) {
    TrackerModule m = make_module(4, 1);
    m.cell(0, 0, 0) = cell(1, PERIOD_C2, 0xA, 0x01);
    ConversionReport exact;
    EXPECT_TRUE(
        convert_protracker(write_tracker_module(m), exact, ConversionOptions{true}).has_value());

    // The same module with one E01 added: the exact A01 passed above, so this cell alone causes
    // the refusal. The report still counts it, although no output is returned.
    m.cell(0, 1, 0) = cell(0, 0, 0xE, 0x01);
    ConversionReport inexact;
    EXPECT_FALSE(
        convert_protracker(write_tracker_module(m), inexact, ConversionOptions{true}).has_value());
    EXPECT_NE(inexact.error.find("strict"), std::string::npos);
    EXPECT_EQ(inexact.count(Approximation::FilterDropped), 1u);
}

TEST(ModuleLayout, PatternsOutsideTheSongAreKept) {
    TrackerModule m = make_module(4, 3);
    m.song_length = 1;
    // Pattern 2 is named only by an entry that is never played, yet all three patterns must remain
    // stored, or that entry would point at a missing one.
    m.orders = {0, 2};                        // entry 1 lies past the song length
    m.cell(1, 0, 0) = cell(0, 0, 0xF, 0x00);  // never played, so not reported
    ConversionReport report;
    const NativeModule n = convert_bytes(write_tracker_module(m), report);
    EXPECT_EQ(n.pattern_count, 3);
    EXPECT_EQ(report.approximation_total(), 0u);
}

}  // namespace
}  // namespace modconv
