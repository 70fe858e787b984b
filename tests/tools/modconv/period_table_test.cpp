#include "tools/modconv/period_table.h"

#include <gtest/gtest.h>

#include <cmath>

namespace modconv {
namespace {

TEST(PeriodTable, TrackerOctavesLandOn24To59) {
    EXPECT_EQ(note_for_period(428).index, 47);  // C-2, 8,363 Hz
    EXPECT_EQ(note_for_period(856).index, 59);  // C-1, lowest tracker note
    EXPECT_EQ(note_for_period(113).index, 24);  // B-3, highest tracker note
    EXPECT_EQ(note_for_period(214).index, 35);  // C-3, one octave above 428
    EXPECT_EQ(note_for_period(453).index, 48);  // B-1
    EXPECT_EQ(note_for_period(404).index, 46);  // C#2
}

TEST(PeriodTable, EveryTrackerPeriodMapsBackToItsIndex) {
    for (int i = FIRST_TRACKER_NOTE; i <= LAST_TRACKER_NOTE; ++i) {
        const auto index = static_cast<uint8_t>(i);
        const NoteMapping m = note_for_period(tracker_period(index));
        EXPECT_EQ(m.index, index) << "period " << tracker_period(index);
        EXPECT_FALSE(m.clamped);
    }
    // Twelve indexes an octave: an index twelve higher has (nearly) twice the period.
    for (int i = FIRST_TRACKER_NOTE; i + 12 <= LAST_TRACKER_NOTE; ++i) {
        EXPECT_NEAR(2 * tracker_period(static_cast<uint8_t>(i)),
                    tracker_period(static_cast<uint8_t>(i + 12)), 1);
    }
}

TEST(PeriodTable, NearestNoteBetweenTableEntries) {
    struct Case {
        uint16_t period;
        uint8_t index;
    };
    // 428 and 404 meet at their geometric mean, 415.8.
    const Case cases[] = {
        {415, 46},    {416, 47}, {431, 47}, {425, 47},  // finetuned C-2 periods
        {1712, 71},   {907, 60},                        // the octave below the tracker's
        {57, 12},     {107, 23},                        // the octave above
        {4095, 86},                                     // the largest 12-bit period
        {28, 0},                                        // the table's top end
        {0, NO_NOTE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(note_for_period(c.period).index, c.index) << "period " << c.period;
}

TEST(PeriodTable, PeriodsBeyondTheTopAreClamped) {
    EXPECT_FALSE(note_for_period(28).clamped);
    EXPECT_TRUE(note_for_period(27).clamped);
    EXPECT_EQ(note_for_period(27).index, 0);
    EXPECT_TRUE(note_for_period(1).clamped);
    EXPECT_EQ(note_for_period(1).index, 0);
    EXPECT_FALSE(note_for_period(4095).clamped);
}

// Across every 12-bit period the mapping never goes backwards and picks the reference that is
// nearest in pitch (in semitones, not in period units).
TEST(PeriodTable, WholeRangeIsMonotonicAndNearestInPitch) {
    uint8_t previous = 0;
    for (int period = 28; period <= 4095; ++period) {
        const uint8_t index = note_for_period(static_cast<uint16_t>(period)).index;
        ASSERT_GE(index, previous) << "period " << period;
        ASSERT_LE(index, previous + 1) << "period " << period << " skips an index";
        previous = index;
        const double p = std::log(16.0 * period);
        const double here = std::abs(p - std::log(reference_period_x16(index)));
        if (index > 0) {
            EXPECT_LE(here, std::abs(p - std::log(reference_period_x16(index - 1))) + 1e-12)
                << "period " << period;
        }
        if (index < NOTE_COUNT - 1) {
            EXPECT_LE(here, std::abs(p - std::log(reference_period_x16(index + 1))) + 1e-12)
                << "period " << period;
        }
    }
    EXPECT_EQ(previous, 86);
}

}  // namespace
}  // namespace modconv
