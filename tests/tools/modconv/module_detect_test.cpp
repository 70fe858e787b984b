/*
 * Checks how module files are told apart and which of them get through. Each test builds a small
 * tracker module in memory, serialises it with write_tracker_module and converts the result to
 * obtain valid native bytes. The detection test classifies such bytes, while the others feed them,
 * or damaged copies, to the native reader and to module_in_native_format. The latter ties the
 * pieces together: it reports the kind it found, converts tracker input, hands complete native
 * input back unchanged, and leaves a reason in the report when it refuses.
 */
#include "tools/modconv/module_detect.h"

#include <gtest/gtest.h>

#include "tests/tools/modconv/module_builder.h"
#include "tools/modconv/any_module.h"
#include "tools/modconv/convert.h"
#include "tools/modconv/mod_writer.h"
#include "tools/modconv/native_check.h"

namespace modconv {
namespace {

TEST(ModuleDetect, TellsTheFormatsApart) {
    TrackerModule m = test::make_module(4, 1);
    test::set_sample(m, 1, 100);
    const std::vector<uint8_t> tracker = write_tracker_module(m);
    ConversionReport report;
    const auto native = convert_protracker(tracker, report);
    ASSERT_TRUE(native.has_value());
    // With 15 samples the writer emits the old layout, whose 600-byte header has no tag, so the
    // detector has to recognise it from other fields.
    m.sample_count = 15;
    const std::vector<uint8_t> old = write_tracker_module(m);

    EXPECT_EQ(detect_module_kind(tracker), ModuleKind::Tracker);
    EXPECT_EQ(detect_module_kind(old), ModuleKind::Tracker);
    EXPECT_EQ(detect_module_kind(*native), ModuleKind::Native);
    // 2,000 bytes reach past the header fields at 950 and 1080, so this answer depends on the
    // contents, whereas the empty input below has no field to read at all.
    EXPECT_EQ(detect_module_kind(std::vector<uint8_t>(2000, 0x41)), ModuleKind::Unknown);
    EXPECT_EQ(detect_module_kind(std::vector<uint8_t>{}), ModuleKind::Unknown);

    // A native module whose length field the file does not cover is not taken as one.
    std::vector<uint8_t> cut = *native;
    cut.pop_back();
    EXPECT_NE(detect_module_kind(cut), ModuleKind::Native);
}

TEST(NativeCheck, RefusesWhatTheLoaderRefuses) {
    TrackerModule m = test::make_module(4, 2);
    test::set_sample(m, 1, 100);
    ConversionReport report;
    const std::vector<uint8_t> good = *convert_protracker(write_tracker_module(m), report);
    std::string error;
    // The undamaged bytes must read first; only then can a refusal below be put down to the single
    // byte that was changed.
    ASSERT_TRUE(read_native_module(good, error).has_value()) << error;

    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
    };
    // Offsets are into the native header. The order table at 952 has 128 entries, hence the limit
    // on song length, and patterns 0 and 1 are stored, so 2 is the first missing one. Byte 1083 is
    // the top byte of the little-endian total, so 1 adds 16 MiB. Byte 42 is the high byte of
    // sample 1's length in words: 50 words become 0x7F32, or 65,124 bytes.
    const Case cases[] = {
        {"marker", 951, 'x'},
        {"song length 0", 950, 0},
        {"song length 129", 950, 129},
        {"order names a missing pattern", 953, 2},
        {"total length beyond the file", 1083, 1},
        {"samples longer than the total length", 20 + 22, 0x7F},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.at] = c.value;
        EXPECT_FALSE(read_native_module(bad, error).has_value()) << c.name;
    }
}

}  // namespace
}  // namespace modconv

namespace modconv {
namespace {

TEST(AnyModule, TrackerModulesConvertedOthersAsTheyAre) {
    TrackerModule m = test::make_module(4, 1);
    test::set_sample(m, 1, 100);
    m.cell(0, 0, 0) = test::cell(1, test::PERIOD_C2, 0xE, 0x01);
    const std::vector<uint8_t> tracker = write_tracker_module(m);

    ConversionReport first;
    ModuleKind kind = ModuleKind::Unknown;
    const auto native = module_in_native_format(tracker, first, {}, &kind);
    ASSERT_TRUE(native.has_value()) << first.error;
    EXPECT_EQ(kind, ModuleKind::Tracker);
    EXPECT_EQ(first.count(Approximation::FilterDropped), 1u);

    ConversionReport second;
    // Native input comes back byte for byte, with nothing converted a second time and so nothing
    // approximated.
    EXPECT_EQ(module_in_native_format(*native, second, {}, &kind), native);
    EXPECT_EQ(kind, ModuleKind::Native);
    EXPECT_EQ(second.approximation_total(), 0u);

    ConversionReport strict;
    // The tracker bytes are the ones accepted above; the dropped E01 filter command alone makes
    // strict mode refuse them.
    EXPECT_FALSE(module_in_native_format(tracker, strict, ConversionOptions{true}).has_value());

    // Anything else is refused with the reason, before a loader sees it.
    ConversionReport neither;
    const std::vector<uint8_t> other(3000, 7);
    EXPECT_FALSE(module_in_native_format(other, neither, {}, &kind).has_value());
    EXPECT_EQ(kind, ModuleKind::Unknown);
    EXPECT_EQ(neither.error, "not a ProTracker-style module (no known tag at byte 1080)");
}

// Files the loader would have taken and played its header bytes from: each is refused with the
// native reader's reason.
TEST(AnyModule, IncompleteNativeModulesAreRefused) {
    TrackerModule m = test::make_module(4, 1);
    test::set_sample(m, 1, 100);
    ConversionReport report;
    const std::vector<uint8_t> native = *convert_protracker(write_tracker_module(m), report);
    // The header copy below takes MODULE_HEADER_SIZE bytes from the start, and is a cut file only
    // if native is longer than that.
    ASSERT_GT(native.size(), MODULE_HEADER_SIZE);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> cut(native.begin(), native.begin() + MODULE_HEADER_SIZE);
    std::vector<uint8_t> long_field = native;
    long_field[TOTAL_LENGTH_OFFSET + 3] = 0x01;  // 16 MiB more than the file holds
    std::vector<uint8_t> no_patterns = native;
    // The total length covers the header and the samples, but no pattern.
    const uint32_t short_total = uint32_t(native.size() - ROWS_PER_PATTERN * 4 * 4);
    // Stored lowest byte first. Here the file has 1084 + 1024 + 100 = 2208 bytes, so the field
    // becomes 1184, written A0 04 00 00. The file still covers that length, which lets the check
    // go on to the order table.
    for (int k = 0; k < 4; ++k)
        no_patterns[TOTAL_LENGTH_OFFSET + k] = uint8_t(short_total >> (8 * k));
    const Case cases[] = {
        {"header cut at 1,084 bytes", cut, "total length field says"},
        {"length field past the end", long_field, "total length field says"},
        {"order naming a pattern not stored", no_patterns, "names pattern 0, but 0 are stored"},
    };
    for (const Case& c : cases) {
        ConversionReport refused;
        ModuleKind kind = ModuleKind::Unknown;
        EXPECT_FALSE(module_in_native_format(c.bytes, refused, {}, &kind).has_value()) << c.name;
        EXPECT_NE(refused.error.find("not a complete module of the system's own format: "),
                  std::string::npos)
            << c.name << ": " << refused.error;
        EXPECT_NE(refused.error.find(c.reason), std::string::npos)
            << c.name << ": " << refused.error;
    }
}

}  // namespace
}  // namespace modconv
