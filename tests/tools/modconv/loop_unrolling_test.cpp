#include "tools/modconv/loop_unrolling.h"

#include <gtest/gtest.h>

#include "tests/tools/modconv/module_builder.h"

namespace modconv {
namespace {

using test::cell;

// E60 on row 16 and E62 on row 63 play rows 16..63 three times: here as pattern 0 with the
// loop taken out, after two copies that break to row 16 of the next position. A jump to the
// position after the loop moves along with it.
TEST(LoopUnrolling, LoopOnTheLastRowBecomesOrderPositions) {
    TrackerModule m = test::make_module(4, 2);
    m.orders[0] = 0, m.orders[1] = 1;
    m.cell(0, 16, 1) = cell(0, 0, 0xE, 0x60);
    m.cell(0, 63, 2) = cell(3, 0, 0xE, 0x62);
    m.cell(1, 5, 0) = cell(0, 0, 0xB, 0x01);  // jump to pattern 1's position
    ConversionReport report;
    unroll_last_row_loops(m, report);

    ASSERT_EQ(m.pattern_count, 3);
    ASSERT_EQ(m.song_length, 4);
    EXPECT_EQ(std::vector<int>(m.orders.begin(), m.orders.begin() + 4),
              (std::vector<int>{2, 2, 0, 1}));
    EXPECT_EQ(m.cell(2, 63, 2), cell(3, 0, 0xD, 0x16));  // decimal digits: row 16
    EXPECT_EQ(m.cell(0, 63, 2), cell(3, 0, 0, 0));
    EXPECT_EQ(m.cell(2, 16, 1), m.cell(0, 16, 1));
    EXPECT_EQ(m.cell(1, 5, 0).parameter, 3);
    EXPECT_EQ(report.approximation_total(), 0u);
}

TEST(LoopUnrolling, LoopThatDoesNotFitIsReported) {
    TrackerModule m = test::make_module(4, 64);
    m.cell(5, 63, 0) = cell(0, 0, 0xE, 0x63);
    ConversionReport report;
    unroll_last_row_loops(m, report);
    EXPECT_EQ(m.pattern_count, 64);
    EXPECT_EQ(m.cell(5, 63, 0), cell(0, 0, 0xE, 0x63));
    EXPECT_EQ(report.count(Approximation::LoopNotUnrolled), 1u);
}

}  // namespace
}  // namespace modconv
