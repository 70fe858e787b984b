// Samples stored at two or four times their rate for the UltraSound, their notes an octave or
// two up.
#include "tools/modconv/higher_rate.h"

#include <gtest/gtest.h>

#include "tests/tools/modconv/module_builder.h"
#include "tools/modconv/convert.h"

namespace modconv {
namespace {

using test::cell;
using test::PERIOD_C2;

constexpr uint8_t NONE = 0xFF;

// One channel of one pattern: `first` on row 0, `second` on row 1.
NativeModule two_cells(PatternCell first, PatternCell second) {
    NativeModule m;
    m.resize_patterns(1);
    m.cell(0, 0, 0) = first;
    m.cell(0, 1, 0) = second;
    return m;
}

// Entries 0..12 of the card's table are irregular, so a raised note must stay at 13 or above:
// 25 (A#3) is the highest note that can go up an octave, 37 (A#2) two octaves.
TEST(HigherRate, NotesMustStayInTheRegularTableWhenRaised) {
    struct Case {
        const char* what;
        int octaves;
        PatternCell first, second;
        bool fits;
    };
    const Case cases[] = {
        {"C-2", 1, {1, 47, 0, 0}, {}, true},
        {"A#3", 1, {1, 25, 0, 0}, {}, true},
        {"B-3", 1, {1, 24, 0, 0}, {}, false},
        {"tone portamento to A#3", 1, {1, 47, 0, 0}, {0, NONE, 20 + 25, 4}, true},
        {"tone portamento to B-3", 1, {1, 47, 0, 0}, {0, NONE, 20 + 24, 4}, false},
        {"tone portamento continues", 1, {1, 47, 0, 0}, {0, NONE, 255, 4}, true},
        {"arpeggio past B-3", 1, {1, 37, 0, 0}, {0, NONE, 0, 0xF0}, true},
        {"sample offset 127 doubles to 254", 1, {1, 47, 9, 127}, {}, true},
        {"sample offset 128 would need 256", 1, {1, 47, 9, 128}, {}, false},
        {"C-2 two octaves up", 2, {1, 47, 0, 0}, {}, true},
        {"A#2 two octaves up", 2, {1, 37, 0, 0}, {}, true},
        {"B-2 two octaves up", 2, {1, 36, 0, 0}, {}, false},
        {"tone portamento to B-2 two octaves up", 2, {1, 47, 0, 0}, {0, NONE, 20 + 36, 4}, false},
        {"sample offset 63 four times is 252", 2, {1, 47, 9, 63}, {}, true},
        {"sample offset 64 would need 256", 2, {1, 47, 9, 64}, {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notes_fit_octaves_up(two_cells(c.first, c.second), c.octaves), c.fits) << c.what;
    }
}

// A pattern the order list never plays is never heard: its notes do not hold the song back,
// and raised they stop at the highest regular note (13), its offsets at the largest.
TEST(HigherRate, PatternsOutsideTheSongNeitherBlockNorBreak) {
    NativeModule m;
    m.resize_patterns(2);
    m.cell(0, 0, 0) = {1, 47, 0, 0};
    m.cell(1, 0, 0) = {1, 24, 9, 200};
    m.cell(1, 1, 0) = {0, NONE, 20 + 30, 4};
    NativeModule playing_both = m;
    playing_both.orders[1] = 1;
    playing_both.song_length = 2;
    EXPECT_FALSE(notes_fit_octaves_up(playing_both, 1));
    ASSERT_TRUE(notes_fit_octaves_up(m, 2));
    EXPECT_EQ(raise_octaves(m, 2), 0u);
    EXPECT_EQ(m.cell(0, 0, 0), (PatternCell{1, 23, 0, 0}));
    EXPECT_EQ(m.cell(1, 0, 0), (PatternCell{1, 13, 9, 255}));
    EXPECT_EQ(m.cell(1, 1, 0), (PatternCell{0, NONE, 20 + 13, 4}));
}

// Arpeggio steps are semitones and stay, unless they would pass A#3 (25): from A-2 (38), 15
// up is beyond the tracker's notes and stops at 13 up; 12 up is A-3 and stays. Two octaves
// up the same steps may pass the regular notes sooner: from A-2 one step is the most.
TEST(HigherRate, RaisingMovesNotesTargetsAndOffsets) {
    struct Case {
        int octaves;
        PatternCell raised[5];
        uint32_t clamped;
    };
    const Case cases[] = {
        {1,
         {{1, 35, 9, 0x20},
          {0, NONE, 20 + 28, 5},
          {0, NONE, 255, 3},
          {0, 47, 0, 0x37},
          {0, 26, 0, 0xDC}},
         1},
        {2,
         {{1, 23, 9, 0x40},
          {0, NONE, 20 + 16, 5},
          {0, NONE, 255, 3},
          {0, 35, 0, 0x37},
          {0, 14, 0, 0x11}},
         1},
    };
    for (const Case& c : cases) {
        NativeModule m = two_cells({1, 47, 9, 0x10}, {0, NONE, 20 + 40, 5});
        m.cell(0, 2, 0) = {0, NONE, 255, 3};
        m.cell(0, 3, 0) = {0, 59, 0, 0x37};
        m.cell(0, 4, 0) = {0, 38, 0, 0xFC};
        EXPECT_EQ(raise_octaves(m, c.octaves), c.clamped) << c.octaves;
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(m.cell(0, row, 0), c.raised[row]) << c.octaves << " octaves, row " << row;
    }
}

// One pattern of four channels (1,024 bytes), a looped sample of 4,000 bytes (one guard byte)
// and one of 1,000 without a loop.
TEST(HigherRate, CardMemoryCountsPatternsSamplesAndLoopGuards) {
    NativeModule m;
    m.resize_patterns(1);
    m.samples[0].length_words = 2000;
    m.samples[0].loop_length_words = 100;
    m.samples[1].length_words = 500;
    EXPECT_EQ(card_memory_needed(m), 1024u + 4000 + 1 + 1000);
}

// C-2 on a 2,000-byte sample: at four times the rate the sample has 8,000 bytes and the note
// is 23 (the GF1 plays 824 there, as 206 at 47 and 412 at 35, within 2 cents of the tracker's
// pitch, so no tuning changes the length). A C-3 (35) goes up one octave only: twice the rate
// (4,000 bytes), note 35. So does an 8 KB card: four times would need 1,024 bytes of pattern,
// 8,000 and a guard byte, and the unnamed sample's 1,000. A sample no cell names stays as it
// is. With too little card memory, on the Sound Blaster, or with a note that cannot go up an
// octave, the rate stays; B-3 plays 11 cents flat on the GF1 and C-2 1, so the sample is
// tuned up by their average, 6 cents: 2,000 bytes / 1.0035 = 1,993, 996 words.
TEST(HigherRate, ConversionStoresNamedSamplesAtAHigherRateWhereItCan) {
    struct Case {
        const char* what;
        Card card;
        uint32_t memory_kb;
        uint16_t second_period;
        uint16_t length_words, note;
    };
    const Case cases[] = {
        {"four times", Card::Gus, 1024, PERIOD_C2, 4000, 23},
        {"a C-3 in the song", Card::Gus, 1024, test::PERIOD_C3, 2000, 35},
        {"8 KB of card memory", Card::Gus, 8, PERIOD_C2, 2000, 35},
        {"4 KB of card memory", Card::Gus, 4, PERIOD_C2, 1000, 47},
        {"Sound Blaster", Card::SoundBlaster, 1024, PERIOD_C2, 1000, 47},
        {"a B-3 in the song", Card::Gus, 1024, test::PERIOD_B3, 996, 47},
    };
    for (const Case& c : cases) {
        TrackerModule m = test::make_module();
        test::set_sample(m, 1, 2000, 64, 0, 2000);
        test::set_sample(m, 2, 1000);
        m.cell(0, 0, 0) = cell(1, PERIOD_C2);
        m.cell(0, 8, 0) = cell(0, c.second_period);
        ConversionReport report;
        ConversionOptions options;
        options.card = c.card;
        options.gus_memory_kb = c.memory_kb;
        const NativeModule n = convert_tracker_module(m, report, options);
        EXPECT_EQ(n.samples[0].length_words, c.length_words) << c.what;
        EXPECT_EQ(n.samples[0].loop_length_words, c.length_words) << c.what;
        EXPECT_EQ(n.cell(0, 0, 0).note, c.note) << c.what;
        EXPECT_EQ(n.samples[1].length_words, 500) << c.what;
    }
}

}  // namespace
}  // namespace modconv
