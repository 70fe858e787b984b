// Effects fitted to each card's rules: parameters worked out from the engine's units by hand.
#include "tools/modconv/effect_fitting.h"

#include <gtest/gtest.h>

#include "tests/tools/modconv/module_builder.h"
#include "tools/modconv/convert.h"

namespace modconv {
namespace {

using test::cell;
using test::PERIOD_C2;

NativeModule convert_for(const TrackerModule& m, Card card, int separation = 0) {
    ConversionReport report;
    ConversionOptions options;
    options.card = card;
    options.stereo_separation = separation;
    return convert_tracker_module(m, report, options);
}

// One channel: C-2 on row 0, then `command` on rows 1..4. The sample's 20,000 bytes are
// stored at twice their rate on the UltraSound (four times would pass the format's 65,534).
TrackerModule one_note(uint8_t command, uint8_t parameter, uint8_t volume = 64) {
    TrackerModule m = test::make_module();
    test::set_sample(m, 1, 20000, volume, 0, 20000);
    m.cell(0, 0, 0) = cell(1, PERIOD_C2);
    for (int row = 1; row <= 4; ++row) m.cell(0, row, 0) = cell(0, 0, command, parameter);
    return m;
}

// ProTracker's 102 takes 2 periods a tick off 428, 5 ticks a row: 388 after four rows, 1.103
// times the pitch. The UltraSound's 1xx adds 1.5 x p a tick truncated, 6 ticks a row.
// A sample too long to store at twice its rate plays C-2 from the GF1's frequency value 206:
// 0.96 a tick, so p = 1 (1 a tick) every row; the 2 copied as it stands would add 3, three
// times too fast.
TEST(EffectFitting, PortamentoUpOnTheUltraSoundMovesByTheTrackersRate) {
    TrackerModule m = one_note(0x1, 0x02);
    test::set_sample(m, 1, 40000, 64, 0, 40000);
    const NativeModule n = convert_for(m, Card::Gus);
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(n.cell(0, row, 0), (PatternCell{0, 0xFF, 1, 1}));
}

// Stored at twice its rate, the sample plays C-2 an octave up, from 412 (note 35): the four
// rows must add 412 x 0.103 = 42.5 in all, within one row of p = 1 (6). Every row at p = 1
// adds 24, the 2 copied 72. A 2,000-byte sample is stored at four times its rate and plays
// two octaves up, from 824 (note 23): 84.9 in all.
TEST(EffectFitting, PortamentoUpAtAHigherRateAddsWhatTheTrackerDoes) {
    struct Case {
        uint32_t sample_bytes;
        uint8_t note;
        double added;
    };
    for (const Case& c : {Case{20000, 35, 42.5}, Case{2000, 23, 84.9}}) {
        TrackerModule m = one_note(0x1, 0x02);
        test::set_sample(m, 1, c.sample_bytes, 64, 0, c.sample_bytes);
        const NativeModule n = convert_for(m, Card::Gus);
        EXPECT_EQ(n.cell(0, 0, 0).note, c.note);
        int added = 0;
        for (int row = 1; row <= 4; ++row) {
            const PatternCell& cell = n.cell(0, row, 0);
            ASSERT_TRUE(cell.command == 1 || (cell.command == 0 && cell.parameter == 0)) << row;
            added += 6 * (3 * cell.parameter / 2);
        }
        EXPECT_NEAR(added, c.added, 6) << c.sample_bytes;
    }
}

// The UltraSound's tone portamento moves once a row, its slides every tick as the tracker's
// portamento does: the row that names the target (G-2, an octave up note 28) slides up instead,
// unless a 5xy later on needs the target, which only a target command sets.
TEST(EffectFitting, TonePortamentoSlidesUnlessItsTargetIsNeeded) {
    constexpr uint16_t PERIOD_G2 = 285;
    for (const bool tone_slide_later : {false, true}) {
        TrackerModule m = one_note(0x3, 0x00);
        m.cell(0, 1, 0) = cell(0, PERIOD_G2, 0x3, 0x08);
        if (tone_slide_later) m.cell(0, 3, 0) = cell(0, 0, 0x5, 0x01);
        const PatternCell c = convert_for(m, Card::Gus).cell(0, 1, 0);
        if (tone_slide_later) {
            EXPECT_EQ(c.command, COMMAND_TONE_PORTA_TARGET + 28);
        } else {
            EXPECT_EQ(c.command, 1) << int(c.command);
            EXPECT_GT(c.parameter, 0);
        }
    }
}

// A04 at speed 6 lowers the volume by 20 a row. At tempo 125 the UltraSound's tick is 25
// interrupts and a rate r steps once every floor(25 / r) + 1: rate 4 gives 150 / 7, about 21
// steps a row, rate 3 gives 150 / 9, about 17, rate 5 150 / 6 = 25. Each row starts from
// where the card's last one ended, so a row may take a neighbour to catch up.
TEST(EffectFitting, VolumeSlideOnTheUltraSoundKeepsItsRate) {
    const NativeModule n = convert_for(one_note(0xA, 0x04), Card::Gus);
    EXPECT_EQ(n.cell(0, 1, 0), (PatternCell{0, 0xFF, 0xA, 4}));
    for (int row = 2; row <= 4; ++row) {
        EXPECT_EQ(n.cell(0, row, 0).command, 0xA) << row;
        EXPECT_GE(n.cell(0, row, 0).parameter, 3) << row;
        EXPECT_LE(n.cell(0, row, 0).parameter, 5) << row;
    }
}

// ProTracker applies EB5 at each of the three plays of a row delayed by EE2: 64 - 15 = 49
// after it, which EBF gives at once. A free row after it agrees then and stays free; taken
// once, the tracker's 59 would call for a volume command there.
TEST(EffectFitting, FineVolumeUnderAPatternDelayCountsEachPlay) {
    for (const Card card : {Card::Gus, Card::SoundBlaster}) {
        TrackerModule m = test::make_module();
        test::set_sample(m, 1, 20000, 64, 0, 20000);
        m.cell(0, 0, 0) = cell(1, PERIOD_C2);
        m.cell(0, 1, 0) = cell(0, 0, 0xE, 0xB5);
        m.cell(0, 1, 1) = cell(0, 0, 0xE, 0xE2);
        const NativeModule n = convert_for(m, card);
        EXPECT_EQ(n.cell(0, 1, 0), (PatternCell{0, 0xFF, 0xE, 0xBF})) << card_name(card);
        EXPECT_EQ(n.cell(0, 2, 0), (PatternCell{0, 0xFF, 0, 0})) << card_name(card);
    }
}

// Depth 8 moves ProTracker's period by up to 15 of 428 (3.5 %); on the UltraSound a depth d
// moves the frequency value by 10 x floor(0.41 d), 40 of 412 (10 %) at d = 8, so the fitted
// depth is far smaller: 3 to 5 give 10 (5 reaches 20 only at the crest).
TEST(EffectFitting, VibratoDepthOnTheUltraSoundComesDown) {
    const NativeModule n = convert_for(one_note(0x4, 0x48), Card::Gus);
    for (int row = 1; row <= 4; ++row) {
        const PatternCell& c = n.cell(0, row, 0);
        EXPECT_TRUE(c.command == 0 || (c.command == 4 && (c.parameter & 15) <= 5))
            << row << ": " << int(c.command) << " " << int(c.parameter);
    }
}

// The tracker's vibrato moves on ticks 1..5 only: speed 4 goes 5 x 4 of 64 entries a row, 40
// of 128. The engine's moves 2 of 128 every floor(25 / 2x) interrupts through all 150 of the
// row: 50 at x = 4, running ahead a quarter of a cycle in two rows, 37.5 at x = 3. So the
// fitted rows keep in step at speed 3 or 4, mostly 3.
TEST(EffectFitting, VibratoSpeedKeepsTheTrackersPace) {
    const NativeModule n = convert_for(one_note(0x4, 0x48), Card::Gus);
    int slower = 0;
    for (int row = 1; row <= 4; ++row) {
        const PatternCell& c = n.cell(0, row, 0);
        ASSERT_EQ(c.command, 4) << row;
        EXPECT_TRUE(c.parameter >> 4 == 3 || c.parameter >> 4 == 4)
            << row << ": " << int(c.parameter);
        slower += c.parameter >> 4 == 3;
    }
    EXPECT_GE(slower, 2);
}

// The tremolo only ratchets the volume down here; a set volume within the row's swing
// (32 +- 15 for depth 4) stays closest, and the row after it gets the volume back.
TEST(EffectFitting, TremoloBecomesTheRowsVolume) {
    const NativeModule n = convert_for(one_note(0x7, 0x44, 32), Card::SoundBlaster);
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(n.cell(0, row, 0).command, 0xC) << row;
        EXPECT_NEAR(n.cell(0, row, 0).parameter, 32, 10) << row;
    }
    EXPECT_EQ(n.cell(0, 5, 0), (PatternCell{0, 0xFF, 0xC, 32}));
}

// An instrument without a note sets the sample's volume in the tracker; the UltraSound does
// not write it, so the free cell carries it. The Sound Blaster plays it anyway.
TEST(EffectFitting, InstrumentWithoutNoteGetsItsVolumeOnTheUltraSound) {
    TrackerModule m = test::make_module();
    test::set_sample(m, 1, 2000, 48, 0, 2000);
    m.cell(0, 0, 0) = cell(1, PERIOD_C2, 0xC, 0x10);
    m.cell(0, 2, 0) = cell(1, 0);
    EXPECT_EQ(convert_for(m, Card::Gus).cell(0, 2, 0), (PatternCell{1, 0xFF, 0xC, 48}));
    EXPECT_EQ(convert_for(m, Card::SoundBlaster).cell(0, 2, 0), (PatternCell{1, 0xFF, 0, 0}));
}

// A period between the table's notes: 420 maps to C-2 (428), 34.1 cents flat on the card. Eight
// more C-2 keep the sample's average miss under the 6 cents that would retune it. Stored at four
// times its rate, C-2 plays from 824, 1.4 cents flat; a fine slide E1y adds 3y, of which the
// card uses every second unit: y = 5 gives 419 / 412, 29.2 cents up, y = 6 421 / 412, 37.4.
// So the free cell takes E16, six rungs up the ladder of nudges, and lands 1.9 cents off.
TEST(EffectFitting, FreeCellNudgesThePitchAsFarAsItNeeds) {
    TrackerModule m = test::make_module();
    test::set_sample(m, 1, 2000, 64, 0, 2000);
    m.cell(0, 0, 0) = cell(1, 420);
    for (int row = 10; row < 18; ++row) m.cell(0, row, 0) = cell(1, PERIOD_C2);
    const NativeModule n = convert_for(m, Card::Gus);
    EXPECT_EQ(n.cell(0, 0, 0), (PatternCell{1, 23, 0xE, 0x16}));
}

TEST(EffectFitting, ChannelsGoLeftRightRightLeft) {
    const int expected[][4] = {{8, 8, 8, 8}, {4, 12, 12, 4}, {0, 15, 15, 0}};
    const int separations[] = {0, 50, 100};
    for (int s = 0; s < 3; ++s) {
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(channel_pan(c, separations[s]), expected[s][c % 4])
                << separations[s] << " " << c;
    }
    // A note's instrument puts the voice back in the middle, so its free cell places it.
    TrackerModule m = test::make_module();
    test::set_sample(m, 1, 2000, 64, 0, 2000);
    for (int c = 0; c < 4; ++c) m.cell(0, 0, c) = cell(1, PERIOD_C2);
    const NativeModule n = convert_for(m, Card::Gus, 50);
    // C-2 (47) two octaves up (23), the sample stored at four times its rate.
    EXPECT_EQ(n.cell(0, 0, 0), (PatternCell{1, 23, 0x8, 0x40}));
    EXPECT_EQ(n.cell(0, 0, 1), (PatternCell{1, 23, 0x8, 0xC0}));
    EXPECT_EQ(convert_for(m, Card::Gus, 0).cell(0, 0, 1), (PatternCell{1, 23, 0, 0}));
    EXPECT_EQ(convert_for(m, Card::SoundBlaster, 50).cell(0, 0, 1), (PatternCell{1, 47, 0, 0}));
}

TEST(EffectFitting, CellsStillOffAreReportedWithTheirPlace) {
    ConversionReport report;
    convert_tracker_module(one_note(0x4, 0x4F), report);  // deeper than the card can follow
    ASSERT_FALSE(report.worst_cells().empty());
    EXPECT_EQ(report.worst_cells()[0].rfind("order 0, row ", 0), 0u) << report.worst_cells()[0];
    EXPECT_NE(report.worst_cells()[0].find("4xy vibrato"), std::string::npos);
    EXPECT_GT(report.count(Approximation::EffectStillOff), 0u);
}

}  // namespace
}  // namespace modconv
