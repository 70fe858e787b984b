/*
 * Checks the key script parser from both sides: a valid script gives exact events, a malformed one
 * throws.
 */
#include "host/fenwaldo/key_script.h"

#include <gtest/gtest.h>

namespace {

using Kind = KeyEvent::Kind;

TEST(KeyScript, ReadsPressesHoldsAndReleases) {
    const auto events = parse_key_script("esc@100,esc-down@250,esc-up@400,space@7,enter-down@0");
    // Events stay in the order written, not sorted by retrace: space@7 still follows esc-up@400.
    const std::vector<std::tuple<uint64_t, uint8_t, Kind>> expected = {
        {100, 0x01, Kind::Press}, {250, 0x01, Kind::Hold}, {400, 0x01, Kind::Release},
        {7, 0x39, Kind::Press},   {0, 0x1C, Kind::Hold},
    };
    // Stops the test on a count mismatch, since the loop indexes both lists.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].retrace, std::get<0>(expected[i])) << i;
        EXPECT_EQ(events[i].scan_code, std::get<1>(expected[i])) << i;
        EXPECT_EQ(events[i].kind, std::get<2>(expected[i])) << i;
    }
}

TEST(KeyScript, RefusesWhatItCannotRead) {
    // The last number is 2^64, one more than a uint64_t retrace can hold; "esc@4," leaves an empty
    // entry after its comma.
    for (const char* script : {"esc", "esc@", "esc@x", "esc@-1", "tab@4", "esc-sideways@4", "@4",
                               "esc@4,", "esc@18446744073709551616"}) {
        EXPECT_THROW(parse_key_script(script), std::invalid_argument) << script;
    }
}

}  // namespace
