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
    m.sample_count = 15;
    const std::vector<uint8_t> old = write_tracker_module(m);

    EXPECT_EQ(detect_module_kind(tracker), ModuleKind::Tracker);
    EXPECT_EQ(detect_module_kind(old), ModuleKind::Tracker);
    EXPECT_EQ(detect_module_kind(*native), ModuleKind::Native);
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
    ASSERT_TRUE(read_native_module(good, error).has_value()) << error;

    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
    };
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
    EXPECT_EQ(module_in_native_format(*native, second, {}, &kind), native);
    EXPECT_EQ(kind, ModuleKind::Native);
    EXPECT_EQ(second.approximation_total(), 0u);

    ConversionReport strict;
    EXPECT_FALSE(module_in_native_format(tracker, strict, ConversionOptions{true}).has_value());

    // Anything else is left for the loader to judge.
    ConversionReport neither;
    const std::vector<uint8_t> other(3000, 7);
    EXPECT_EQ(module_in_native_format(other, neither, {}, &kind), other);
    EXPECT_EQ(kind, ModuleKind::Unknown);
}

}  // namespace
}  // namespace modconv
