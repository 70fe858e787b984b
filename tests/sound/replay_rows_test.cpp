#include "tests/sound/replay_fixture.h"

namespace {

class Rows : public ReplayTest {
  protected:
    Rows() { patterns.clear(8); }
    void play(Cell cell, uint16_t channel = 0) {
        patterns.set(0, 0, channel, cell);
        play_row(sound);
    }
};

TEST_F(Rows, NoteStartsTheSampleWithItsBounds) {
    s.position[0] = 77;
    s.fraction[0] = 5;
    play({LOOPED, NOTE, 0, 0});
    EXPECT_EQ(s.instrument[0], LOOPED);
    EXPECT_EQ(s.volume[0], 64);
    EXPECT_EQ(s.note[0], NOTE);
    EXPECT_EQ(s.step[0], step_of(NOTE));
    EXPECT_EQ(s.length[0], 2000);
    EXPECT_EQ(s.loop_start[0], 100);
    EXPECT_EQ(s.loop_length[0], 300);
    EXPECT_EQ(s.position[0], 0);
    EXPECT_EQ(s.fraction[0], 0);
}

TEST_F(Rows, InstrumentWithoutNoteRestoresVolumeWithoutRestarting) {
    play({LOOPED, NOTE, 0, 0});
    s.position[0] = 500;
    s.volume[0] = 3;
    play({SAMPLE, 0xFF, 0, 0});
    EXPECT_EQ(s.instrument[0], SAMPLE);
    EXPECT_EQ(s.volume[0], 40);
    EXPECT_EQ(s.position[0], 500);
    EXPECT_EQ(s.step[0], step_of(NOTE));
    EXPECT_EQ(s.length[0], 2000) << "the old bounds stay until a note arrives";
    EXPECT_EQ(s.loop_length[0], 300);
}

TEST_F(Rows, NoteWithoutInstrumentPlaysThePreviousOne) {
    play({SAMPLE, NOTE, 0, 0});
    s.volume[0] = 12;
    play({0, 40, 0, 0});
    EXPECT_EQ(s.instrument[0], SAMPLE);
    EXPECT_EQ(s.volume[0], 12);
    EXPECT_EQ(s.step[0], step_of(40));
    EXPECT_EQ(s.length[0], 1000);
}

TEST_F(Rows, NoteOnAChannelThatNeverHadAnInstrumentStaysSilent) {
    play({0, NOTE, 0, 0}, 2);
    EXPECT_EQ(s.instrument[2], 0);
    EXPECT_EQ(s.length[2], 0);
}

TEST_F(Rows, NoteIndexPastTheTableIsNoNote) {
    play({SAMPLE, NOTE, 0, 0});
    s.position[0] = 123;
    for (uint8_t note : {uint8_t(96), uint8_t(200), uint8_t(0xFE)}) {
        play({0, note, 0, 0});
        EXPECT_EQ(s.note[0], NOTE) << int(note);
        EXPECT_EQ(s.step[0], step_of(NOTE)) << int(note);
        EXPECT_EQ(s.position[0], 123) << int(note);
    }
}

TEST_F(Rows, InstrumentAbove31IsNoInstrument) {
    play({SAMPLE, NOTE, 0, 0});
    s.volume[0] = 9;
    for (uint8_t instrument : {uint8_t(32), uint8_t(63), uint8_t(255)}) {
        play({instrument, 20, 0, 0});
        EXPECT_EQ(s.instrument[0], SAMPLE) << int(instrument);
        EXPECT_EQ(s.volume[0], 9) << int(instrument);
        EXPECT_EQ(s.step[0], step_of(20)) << "the note still plays";
    }
}

TEST_F(Rows, NotesAbove59PlayAtTheirOwnPitch) {
    play({SAMPLE, 60, 0, 0});
    EXPECT_EQ(s.step[0], 101u);
    play({SAMPLE, 95, 0, 0});
    EXPECT_EQ(s.step[0], 13u);
}

TEST_F(Rows, EveryRowResetsAllEightHandlers) {
    for (auto& handler : s.tick_handler) handler = tick_arpeggio;
    play({0, 0xFF, 10, 0x01}, 1);
    EXPECT_EQ(s.tick_handler[0], tick_nothing);
    EXPECT_EQ(s.tick_handler[1], tick_volume_down);
    for (int c = 2; c < 8; ++c) EXPECT_EQ(s.tick_handler[c], tick_nothing) << c;
}

TEST_F(Rows, RowsPast64KBAreRead) {
    s.order_table[3] = 70;  // 70 x 1,024 bytes
    patterns.clear(71);
    patterns.set(70, 9, 3, {LOOPED, 33, 12, 17});
    s.row_pointer = patterns.offset(70, 9, 0);
    ASSERT_GT(s.row_pointer, 0xFFFFu);
    play_row(sound);
    EXPECT_EQ(s.instrument[3], LOOPED);
    EXPECT_EQ(s.step[3], step_of(33));
    EXPECT_EQ(s.volume[3], 17);
}

// F and EE change the row before EC on a later channel computes its point.
TEST_F(Rows, LaterChannelsSeeTimingChangedByEarlierOnes) {
    patterns.command(0, 0, 0, 15, 3);     // speed 3: 600 interrupts per row
    patterns.command(0, 0, 1, 14, 0xE2);  // this row lasts two rows: 1,200
    patterns.command(0, 0, 2, 14, 0xC1);  // cut after one tick of 600 / 3
    read_row_now();
    EXPECT_EQ(s.cut_point[2], 1200u - 200);
    EXPECT_EQ(s.row_countdown, 1199u);
}

}  // namespace
