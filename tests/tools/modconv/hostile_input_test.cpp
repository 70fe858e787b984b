// Malformed and hostile files: each gives one line of error, never a crash or a read outside
// the input (the sanitizer build checks the latter).
#include <gtest/gtest.h>

#include <functional>

#include "tests/tools/modconv/module_builder.h"
#include "tools/modconv/convert.h"
#include "tools/modconv/fuzz_entry.h"
#include "tools/modconv/mod_writer.h"

namespace modconv {
namespace {

// The 1,084-byte header, two patterns of 1,024 bytes and 250 bytes of samples: 3,382 bytes. The
// cases below count on this layout: 1,084 + 1,500 ends inside the second pattern, and the last
// byte belongs to sample 2, so dropping it leaves the data exactly 1 byte short.
std::vector<uint8_t> valid_module() {
    TrackerModule m = test::make_module(4, 2);
    test::set_sample(m, 1, 200, 64, 100, 100);
    test::set_sample(m, 2, 50, 32);
    m.cell(0, 0, 0) = test::cell(1, test::PERIOD_C2, 0x3, 0x04);
    m.cell(1, 3, 2) = test::cell(2, 300, 0xE, 0xD1);
    return write_tracker_module(m);
}

// `damage` edits a valid module in place and may change its size; `error_part` has to occur
// somewhere in the resulting error.
struct HostileCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* error_part;
};

// GoogleTest prints a parameter through this operator; without it a failing case would show up as
// a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const HostileCase& c) {
    return os << c.name;
}

// Offsets are those of the module header: 31 sample records of 30 bytes from byte 20, the song
// length at 950, the orders from 952 and the four tag characters at 1080.
const HostileCase HOSTILE_CASES[] = {
    {"empty file", [](auto& b) { b.clear(); }, "too short"},
    {"header cut short", [](auto& b) { b.resize(1083); }, "too short"},
    {"patterns cut short", [](auto& b) { b.resize(1084 + 1500); }, "truncated"},
    {"header only", [](auto& b) { b.resize(1084); }, "truncated"},
    {"sample data short", [](auto& b) { b.pop_back(); },
     "1 byte shorter than the sample records say"},
    {"absurd sample lengths",
     [](auto& b) {
         // Bytes 22 and 23 of a record hold the length in words: 0xFFFF is 131,070 bytes, so the
         // 31 records together claim over 4 million.
         for (size_t r = 20; r < 950; r += 30) b[r + 22] = b[r + 23] = 0xFF;
     },
     "shorter than the sample records say"},
    {"song length 0", [](auto& b) { b[950] = 0; }, "song length is 0"},
    {"song length above 128", [](auto& b) { b[950] = 200; }, "above 128"},
    {"order names pattern above 127", [](auto& b) { b[953] = 0x80; }, "above 127"},
    {"order names a missing pattern", [](auto& b) { b[953] = 9; }, "truncated"},
    {"unknown tag", [](auto& b) { b[1080] = 'X'; }, "no known tag"},
    {"too many channels",
     [](auto& b) { b[1080] = '1', b[1081] = '6', b[1082] = 'C', b[1083] = 'H'; }, "16 channels"},
    {"nine channels", [](auto& b) { b[1080] = '9', b[1081] = 'C', b[1082] = 'H', b[1083] = 'N'; },
     "9 channels"},
    {"random bytes",
     [](auto& b) {
         // A fixed seed makes the same bytes on each run. The size stays valid, so the overwritten
         // tag is what gives the file away.
         uint32_t x = 12345;
         for (uint8_t& v : b) v = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 24);
     },
     "not a ProTracker-style module"},
};

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, GivesOneLineOfError) {
    const HostileCase& c = GetParam();
    std::vector<uint8_t> bytes = valid_module();
    c.damage(bytes);
    ConversionReport report;
    EXPECT_FALSE(convert_protracker(bytes, report).has_value());
    EXPECT_NE(report.error.find(c.error_part), std::string::npos) << report.error;
    EXPECT_EQ(report.error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileInput, testing::ValuesIn(HOSTILE_CASES));

TEST(HostileInput, UnusedOrderEntriesNamingMissingPatternsAreCleared) {
    std::vector<uint8_t> bytes = valid_module();
    // Entry 1 naming a missing pattern is an error in the table above, because the song plays it;
    // entry 50 is not played, so it becomes 0 with a single note.
    bytes[952 + 50] = 100;  // past the song length of 2
    ConversionReport report;
    const auto out = convert_protracker(bytes, report);
    ASSERT_TRUE(out.has_value()) << report.error;
    EXPECT_EQ((*out)[952 + 50], 0);
    EXPECT_EQ(report.notes().size(), 1u);
}

TEST(HostileInput, TrailingBytesAreIgnored) {
    std::vector<uint8_t> bytes = valid_module();
    bytes.resize(bytes.size() + 7, 0xAA);
    ConversionReport report;
    ASSERT_TRUE(convert_protracker(bytes, report).has_value());
    EXPECT_EQ(report.notes(), std::vector<std::string>{"7 bytes after the last sample ignored"});
}

// Every truncation and many random corruptions of a valid module keep the converter's
// promises (the fuzz entry aborts when one is broken).
TEST(HostileInput, TruncationsAndCorruptionsKeepThePromises) {
    const std::vector<uint8_t> good = valid_module();
    // Prefixes of 0, 7, 14 and so on bytes end in the header, the patterns and the sample data in
    // turn.
    for (size_t size = 0; size <= good.size(); size += 7) {
        EXPECT_EQ(fuzz_convert_one_input(good.data(), size), 0);
    }
    uint32_t x = 99;
    // The shift drops the lowest 8 bits, which repeat after short periods in a generator modulo
    // 2^32.
    auto next = [&x] { return (x = x * 1664525 + 1013904223) >> 8; };
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> bytes = good;
        // Six of the eight writes fall in the first 1,340 bytes, the header and 16 rows of 16
        // bytes; two fall anywhere. Writes may hit the same byte, and the size never changes.
        for (int k = 0; k < 8; ++k) {
            // Mostly the header and the first pattern, where the structure lives.
            const size_t at = next() % (k < 6 ? 1084 + 256 : bytes.size());
            bytes[at] = static_cast<uint8_t>(next());
        }
        EXPECT_EQ(fuzz_convert_one_input(bytes.data(), bytes.size()), 0);
    }
}

}  // namespace
}  // namespace modconv
