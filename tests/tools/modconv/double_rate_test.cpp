// Samples stored at twice their rate for the UltraSound, their notes an octave up.
#include "tools/modconv/double_rate.h"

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

// Entries 0..12 of the card's table are irregular, so a note an octave up must stay at 13 or
// above: 25 (A#3) is the highest note that can go up, 24 (B-3) cannot.
TEST(DoubleRate, NotesMustStayInTheRegularTableAnOctaveUp) {
    struct Case {
        const char* what;
        PatternCell first, second;
        bool fits;
    };
    const Case cases[] = {
        {"C-2", {1, 47, 0, 0}, {}, true},
        {"A#3", {1, 25, 0, 0}, {}, true},
        {"B-3", {1, 24, 0, 0}, {}, false},
        {"tone portamento to A#3", {1, 47, 0, 0}, {0, NONE, 20 + 25, 4}, true},
        {"tone portamento to B-3", {1, 47, 0, 0}, {0, NONE, 20 + 24, 4}, false},
        {"tone portamento continues", {1, 47, 0, 0}, {0, NONE, 255, 4}, true},
        {"arpeggio past B-3", {1, 37, 0, 0}, {0, NONE, 0, 0xF0}, true},
        {"sample offset 127 doubles to 254", {1, 47, 9, 127}, {}, true},
        {"sample offset 128 would need 256", {1, 47, 9, 128}, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(notes_fit_an_octave_up(two_cells(c.first, c.second)), c.fits) << c.what;
}

// Arpeggio steps are semitones and stay, unless they would pass A#3 (25): from A-2 (38), 15
// up is beyond the tracker's notes and stops at 13 up; 12 up is A-3 and stays.
TEST(DoubleRate, RaisingAnOctaveMovesNotesTargetsAndOffsets) {
    NativeModule m = two_cells({1, 47, 9, 0x10}, {0, NONE, 20 + 40, 5});
    m.cell(0, 2, 0) = {0, NONE, 255, 3};
    m.cell(0, 3, 0) = {0, 59, 0, 0x37};
    m.cell(0, 4, 0) = {0, 38, 0, 0xFC};
    EXPECT_EQ(raise_an_octave(m), 1u);
    EXPECT_EQ(m.cell(0, 0, 0), (PatternCell{1, 35, 9, 0x20}));
    EXPECT_EQ(m.cell(0, 1, 0), (PatternCell{0, NONE, 20 + 28, 5}));
    EXPECT_EQ(m.cell(0, 2, 0), (PatternCell{0, NONE, 255, 3}));
    EXPECT_EQ(m.cell(0, 3, 0), (PatternCell{0, 47, 0, 0x37}));
    EXPECT_EQ(m.cell(0, 4, 0), (PatternCell{0, 26, 0, 0xDC}));
}

// One pattern of four channels (1,024 bytes), a looped sample of 4,000 bytes (one guard byte)
// and one of 1,000 without a loop.
TEST(DoubleRate, CardMemoryCountsPatternsSamplesAndLoopGuards) {
    NativeModule m;
    m.resize_patterns(1);
    m.samples[0].length_words = 2000;
    m.samples[0].loop_length_words = 100;
    m.samples[1].length_words = 500;
    EXPECT_EQ(card_memory_needed(m), 1024u + 4000 + 1 + 1000);
}

// C-2 on a 2,000-byte sample: at twice the rate the sample has 4,000 bytes and the note is 35
// (the GF1 plays 412 there within 2 cents of the tracker's pitch, so no tuning changes the
// length). A sample no cell names stays as it is. With too little card memory, on the Sound
// Blaster, or with a note that cannot go up an octave, the rate stays; B-3 plays 11 cents flat
// on the GF1 and C-2 1, so the sample is tuned up by their average, 6 cents: 2,000 bytes /
// 1.0035 = 1,993, 996 words.
TEST(DoubleRate, ConversionStoresNamedSamplesAtTwiceTheirRateWhereItCan) {
    struct Case {
        const char* what;
        Card card;
        uint32_t memory_kb;
        uint16_t second_period;
        uint16_t length_words, note;
    };
    const Case cases[] = {
        {"doubled", Card::Gus, 1024, PERIOD_C2, 2000, 35},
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
