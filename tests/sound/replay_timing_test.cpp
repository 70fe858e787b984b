/*
 * Checks the numbers the replay timing rests on: row lengths, tick intervals and note steps,
 * without playing a song. Each test starts from a fresh state, whose tempo is 125 and speed 6, and
 * builds the tables it needs itself. A row length table has to be built before start_row_timing,
 * which takes the current row's length from it.
 */
#include <gtest/gtest.h>

#include "sound/replay/replay.h"
#include "sound/state/sound_context.h"
#include "tests/support/fake_pc.h"

namespace {

struct Timing : ::testing::Test {
    FakePc pc;
    SoundContext sound{pc};
    SoundState& s = sound.state;
};

TEST_F(Timing, SoftwareRowAtTempo125Speed6Is1200InterruptsWithTicksOf200) {
    build_row_length_table(sound);
    start_row_timing(sound);
    EXPECT_EQ(s.timing.row_length_table[6], 1200u);
    EXPECT_EQ(s.timing.row_length, 1200u);
    EXPECT_EQ(s.timing.row_countdown, 1200u);
    EXPECT_EQ(s.timing.tick_interval, 200);
    EXPECT_EQ(compute_tick_interval(sound), 200);
}

TEST_F(Timing, GusRowAtTempo125Speed6Is150InterruptsWithTicksOf25) {
    gus_build_row_length_table(sound);
    start_row_timing(sound);
    EXPECT_EQ(s.timing.row_length_table[6], 150u);
    EXPECT_EQ(s.timing.row_length, 150u);
    EXPECT_EQ(s.timing.tick_interval, 25);
}

TEST_F(Timing, TableEntriesFollowSpeedAndTempo) {
    struct Case {
        uint8_t tempo;
        uint16_t speed;
        uint32_t software;
        uint32_t gus;
    };
    // Software entries are speed x 25,000 / tempo and GUS entries speed x 3,125 / tempo, rounded
    // down after the multiplication. Speed 31 at tempo 32 gives 775,000 / 32 = 24,218; dividing
    // first would give 781 x 31 = 24,211.
    for (const Case c : {Case{125, 1, 200, 25}, Case{32, 31, 24218, 3027}, Case{255, 1, 98, 12},
                         Case{150, 6, 1000, 125}, Case{33, 7, 5303, 662}}) {
        s.sequencer.tempo = c.tempo;
        build_row_length_table(sound);
        EXPECT_EQ(s.timing.row_length_table[c.speed], c.software) << "tempo " << int(c.tempo);
        // Both builders fill the same table, so the software value has to be checked before this
        // call replaces it.
        gus_build_row_length_table(sound);
        EXPECT_EQ(s.timing.row_length_table[c.speed], c.gus) << "tempo " << int(c.tempo);
        EXPECT_EQ(s.timing.row_length_table[0], 0xFFFFFFFFu) << "speed 0 is never rebuilt";
    }
}

TEST_F(Timing, TickIntervalUsesTheLow16BitsAndSpeedZeroDividesByOne) {
    s.timing.row_length = 1200;
    s.sequencer.speed = 0;
    EXPECT_EQ(compute_tick_interval(sound), 1200);
    s.timing.row_length = 0xFFFFFFFF;  // speed 0's row
    EXPECT_EQ(compute_tick_interval(sound), 0xFFFF);
    // Only the low 600 is divided by 3; the full value would give 22,045.
    s.timing.row_length = 0x0001'0000 + 600;
    s.sequencer.speed = 3;
    EXPECT_EQ(compute_tick_interval(sound), 200);
}

TEST_F(Timing, ConvertedNoteStepsAreStepsAt10000Hz) {
    convert_note_steps(sound);
    EXPECT_EQ(s.note_step_table[47], 214u);
    EXPECT_EQ(s.note_step_table[0], 3233u);
    EXPECT_EQ(s.note_step_table[59], 107u);
    // Past index 59 the table only gets multiplied by 256.
    EXPECT_EQ(s.note_step_table[60], 3946u * 256);
    EXPECT_EQ(s.note_step_table[95], 522u * 256);
}

// Notes 60..95 sound at their own pitch on the software path.
TEST_F(Timing, NotesAbove59PlayAtTheirOwnPitch) {
    convert_note_steps(sound);
    EXPECT_EQ(software_note_step(s, 59), 107u);
    // The division left out of the table is done here: 3,946 x 256 / 10,000 = 101, rounded down.
    EXPECT_EQ(software_note_step(s, 60), 101u);  // 3,946 Hz
    EXPECT_EQ(software_note_step(s, 72), 50u);   // 1,973 Hz, an octave below 60
    EXPECT_EQ(software_note_step(s, 95), 13u);   // 522 Hz
    for (uint16_t note = 1; note < NOTE_STEPS; ++note) {
        // Equal steps are allowed, since rounding down can give neighbouring high notes the same
        // step.
        EXPECT_LE(software_note_step(s, note), software_note_step(s, uint16_t(note - 1)))
            << "note " << note << " is not lower than the one before";
    }
}

}  // namespace
