/*
 * Feeds single rows to play_row and checks what a cell leaves in the channel, music and sequencer
 * state. Most tests bypass the sequencer: play() writes a cell into row 0 of pattern 0 and reads
 * that row at once, so no interrupts pass and row_pointer stays at 0. The last test goes through a
 * timer interrupt instead, because it needs the row countdown as well.
 */
#include "tests/sound/replay_fixture.h"

namespace {

class Rows : public ReplayTest {
  protected:
    Rows() { patterns.clear(8); }
    // Can be called again and again, since play_row does not advance row_pointer and each call
    // overwrites the cell in the same row. A cell written to another channel stays there and is
    // read again.
    void play(Cell cell, uint16_t channel = 0) {
        patterns.set(0, 0, channel, cell);
        play_row(sound);
    }
};

TEST_F(Rows, NoteStartsTheSampleWithItsBounds) {
    // Values other than zero, so that the zeros expected below prove a restart.
    s.channels[0].position = 77;
    s.channels[0].fraction = 5;
    play({LOOPED, NOTE, 0, 0});
    EXPECT_EQ(s.channels[0].instrument, LOOPED);
    EXPECT_EQ(s.channels[0].volume, 64);
    EXPECT_EQ(s.music[0].note, NOTE);
    EXPECT_EQ(s.channels[0].step, step_of(NOTE));
    EXPECT_EQ(s.channels[0].length, 2000);
    EXPECT_EQ(s.channels[0].loop_start, 100);
    EXPECT_EQ(s.channels[0].loop_length, 300);
    EXPECT_EQ(s.channels[0].position, 0);
    EXPECT_EQ(s.channels[0].fraction, 0);
}

TEST_F(Rows, InstrumentWithoutNoteRestoresVolumeWithoutRestarting) {
    play({LOOPED, NOTE, 0, 0});
    s.channels[0].position = 500;
    s.channels[0].volume = 3;
    play({SAMPLE, 0xFF, 0, 0});
    EXPECT_EQ(s.channels[0].instrument, SAMPLE);
    EXPECT_EQ(s.channels[0].volume, 40);
    EXPECT_EQ(s.channels[0].position, 500);
    EXPECT_EQ(s.channels[0].step, step_of(NOTE));
    EXPECT_EQ(s.channels[0].length, 2000) << "the old bounds stay until a note arrives";
    EXPECT_EQ(s.channels[0].loop_length, 300);
}

TEST_F(Rows, NoteWithoutInstrumentPlaysThePreviousOne) {
    play({SAMPLE, NOTE, 0, 0});
    s.channels[0].volume = 12;
    play({0, 40, 0, 0});
    EXPECT_EQ(s.channels[0].instrument, SAMPLE);
    EXPECT_EQ(s.channels[0].volume, 12);
    EXPECT_EQ(s.channels[0].step, step_of(40));
    EXPECT_EQ(s.channels[0].length, 1000);
}

TEST_F(Rows, NoteOnAChannelThatNeverHadAnInstrumentStaysSilent) {
    play({0, NOTE, 0, 0}, 2);
    EXPECT_EQ(s.channels[2].instrument, 0);
    EXPECT_EQ(s.channels[2].length, 0);
}

TEST_F(Rows, NoteIndexPastTheTableIsNoNote) {
    play({SAMPLE, NOTE, 0, 0});
    s.channels[0].position = 123;
    // The table ends at index 95, so 96 is the first index past it and 0xFE the last below the
    // empty note 0xFF.
    for (uint8_t note : {uint8_t(96), uint8_t(200), uint8_t(0xFE)}) {
        play({0, note, 0, 0});
        EXPECT_EQ(s.music[0].note, NOTE) << int(note);
        EXPECT_EQ(s.channels[0].step, step_of(NOTE)) << int(note);
        EXPECT_EQ(s.channels[0].position, 123) << int(note);
    }
}

TEST_F(Rows, InstrumentAbove31IsNoInstrument) {
    play({SAMPLE, NOTE, 0, 0});
    s.channels[0].volume = 9;
    // Masking to five bits would turn 63 and 255 into instrument 31, and 32 into 0; the whole
    // number has to be compared.
    for (uint8_t instrument : {uint8_t(32), uint8_t(63), uint8_t(255)}) {
        play({instrument, 20, 0, 0});
        EXPECT_EQ(s.channels[0].instrument, SAMPLE) << int(instrument);
        EXPECT_EQ(s.channels[0].volume, 9) << int(instrument);
        EXPECT_EQ(s.channels[0].step, step_of(20)) << "the note still plays";
    }
}

TEST_F(Rows, NotesAbove59PlayAtTheirOwnPitch) {
    play({SAMPLE, 60, 0, 0});
    EXPECT_EQ(s.channels[0].step, 101u);
    play({SAMPLE, 95, 0, 0});
    EXPECT_EQ(s.channels[0].step, 13u);
}

TEST_F(Rows, EveryRowResetsAllEightHandlers) {
    // Starts from a handler that differs from the expected ones, so a slot that is skipped shows
    // up, including slots 4 to 7, which this four-channel song has no cells for.
    for (auto& handler : s.sequencer.tick_handler) handler = tick_arpeggio;
    play({0, 0xFF, 10, 0x01}, 1);
    EXPECT_EQ(s.sequencer.tick_handler[0], tick_nothing);
    EXPECT_EQ(s.sequencer.tick_handler[1], tick_volume_down);
    for (int c = 2; c < 8; ++c) EXPECT_EQ(s.sequencer.tick_handler[c], tick_nothing) << c;
}

TEST_F(Rows, RowsPast64KBAreRead) {
    s.order_table[3] = 70;  // 70 x 1,024 bytes
    patterns.clear(71);
    patterns.set(70, 9, 3, {LOOPED, 33, 12, 17});
    // 70 x 1,024 + 9 x 16 = 71,824. Cut to 16 bits this would be 6,288, row 9 of pattern 6, which
    // is empty.
    s.row_pointer = patterns.offset(70, 9, 0);
    ASSERT_GT(s.row_pointer, 0xFFFFu);
    play_row(sound);
    EXPECT_EQ(s.channels[3].instrument, LOOPED);
    EXPECT_EQ(s.channels[3].step, step_of(33));
    EXPECT_EQ(s.channels[3].volume, 17);
}

// F and EE change the row before EC on a later channel computes its point.
TEST_F(Rows, LaterChannelsSeeTimingChangedByEarlierOnes) {
    patterns.command(0, 0, 0, 15, 3);     // speed 3: 600 interrupts per row
    patterns.command(0, 0, 1, 14, 0xE2);  // this row lasts two rows: 1,200
    patterns.command(0, 0, 2, 14, 0xC1);  // cut after one tick of 600 / 3
    read_row_now();
    // The point is held as interrupts left in the row: one tick into 1,200 is 1,000.
    EXPECT_EQ(s.music[2].moments.cut_point, 1200u - 200);
    EXPECT_EQ(s.timing.row_countdown, 1199u);
}

}  // namespace
