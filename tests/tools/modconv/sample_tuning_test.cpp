#include "tools/modconv/sample_tuning.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/tools/modconv/module_builder.h"

namespace modconv {
namespace {

using test::cell;

double cents(double factor) {
    return 1200 * std::log2(factor);
}

// C-1 (period 856) is 3,546,895 / 856 = 4,143.6 Hz in the tracker. The UltraSound's value 103
// plays as 102 (its lowest bit unused): 102 / 1,024 x 41,160 = 4,099.9 Hz, 18.3 cents flat.
// The Sound Blaster's step floor(4,181 x 256 / 10,000) = 107 plays 107 / 256 x 9,943.2 =
// 4,155.9 Hz, 5.2 cents sharp, too little to resample for. C-2 on the UltraSound (206) is
// 1.4 cents flat.
TEST(SampleTuning, SampleIsRaisedByWhatItsNotesMissOnAverage) {
    TrackerModule m = test::make_module();
    test::set_sample(m, 1, 100);
    test::set_sample(m, 2, 100);
    m.cell(0, 0, 0) = cell(1, 856);
    m.cell(0, 1, 0) = cell(0, 856);
    m.cell(0, 2, 1) = cell(2, 428);
    m.cell(0, 3, 1) = cell(0, 856);

    const std::array<double, 31> gus = tuning_corrections(m, Card::Gus);
    EXPECT_NEAR(cents(gus[0]), 18.33, 0.01);
    EXPECT_NEAR(cents(gus[1]), (18.33 + 1.44) / 2, 0.01);
    EXPECT_EQ(gus[2], 1.0);  // not played
    EXPECT_EQ(tuning_corrections(m, Card::SoundBlaster)[0], 1.0);
}

}  // namespace
}  // namespace modconv
