// The GUS row reader: the row comes from card memory, each note restarts its voice.
#include "tests/sound/gus_replay_fixture.h"

namespace {

using Ops = std::vector<std::string>;

class GusRows : public GusReplayTest {};

TEST_F(GusRows, ANoteStopsTheVoiceSilentlyThenStartsItAtTheSampleAndItsVolume) {
    set(0, 0, 1, Cell{LOOPED, NOTE, 0, 0});
    // The access count before the read marks where this row's port traffic begins, which keeps
    // earlier traffic out of the comparison.
    const size_t mark = pc.accesses.size();
    read_row_now();
    const uint32_t start = s.gus_samples.start[LOOPED];
    // A card address is split over two registers: address >> 7 goes into the first, the low 7 bits
    // << 9 into the second. Start 0x23E8 gives 0x47 and 0x68 << 9 = 0xD000, loop start 0x244C
    // gives 0x48 and 0x9800, and end 0x2578 gives 0x4A and 0xF000.
    EXPECT_EQ(operations_after_row_fetch(mark),
              (Ops{"voice 1", "0C=08",                                     // pan
                   "voice 1", "09=1500",                                   // silent
                   "voice 1", "00=01",   "delay",   "voice 1", "00=01",    // stopped
                   "voice 1", "01=00CE",                                   // pitch of note 47
                   "voice 1", "0A=0047", "0B=D000", "02=0048", "03=9800",  // from the start,
                   "04=004A", "05=F000",                                   // to the loop end
                   "voice 1", "00=08",   "delay",   "voice 1", "00=08",    // run, looping
                   "voice 1", "09=EF40"}));                                // volume 64
    EXPECT_EQ(start, 0x23E8u);
    EXPECT_EQ(s.music[1].voice.start, start);
    EXPECT_EQ(s.music[1].voice.loop_start, start + 100);
    EXPECT_EQ(s.music[1].voice.end, start + 400) << "the loop's period is end - loop start: 300";
    EXPECT_EQ(s.music[1].voice_control, 8);
    EXPECT_EQ(s.music[1].note, NOTE);
}

TEST_F(GusRows, ASampleWithoutLoopPlaysOnceToItsLastByte) {
    set(0, 0, 0, Cell{SAMPLE, NOTE, 0, 0});
    read_row_now();
    EXPECT_EQ(s.music[0].voice_control, 0);
    EXPECT_EQ(control(0), 0);
    EXPECT_EQ(loop_start(0), s.gus_samples.start[SAMPLE]);
    // The end address is inclusive for a sample that plays once, so it is the start plus 999 and
    // not plus 1,000.
    EXPECT_EQ(end(0), s.gus_samples.start[SAMPLE] + 999);
    EXPECT_GE(current(0), s.gus_samples.start[SAMPLE]);
    EXPECT_LT(current(0), s.gus_samples.start[SAMPLE] + 10) << "playing from the start";
    // The table is entered 40 places past the volume, so volume 64 reads entry 104.
    EXPECT_EQ(volume_register(0), s.gus_volume_table[40 + 64]);
}

TEST_F(GusRows, AnInstrumentWithoutANoteSetsPanAndVolumeFieldButNotTheVoicesVolume) {
    set(0, 0, 2, Cell{SAMPLE, NOTE, 0, 0});
    read_row_now();
    // Kept from the first row, because the second row must leave this register exactly as it was.
    const uint16_t heard = volume_register(2);
    set(0, 1, 2, Cell{LOOPED, 0xFF, 0, 0});
    const size_t mark = pc.accesses.size();
    read_row_now();
    EXPECT_EQ(operations_after_row_fetch(mark), (Ops{"voice 2", "0C=08"}));
    EXPECT_EQ(s.channels[2].volume, 64);
    EXPECT_EQ(s.channels[2].instrument, LOOPED);
    EXPECT_EQ(volume_register(2), heard);
    // LOOPED lies higher on the card than SAMPLE, so a position below its start shows that the
    // voice was not moved.
    EXPECT_LT(current(2), s.gus_samples.start[LOOPED]) << "the old sample plays on";
}

TEST_F(GusRows, ANoteOnAChannelThatNeverHadAnInstrumentPlaysTheEmptySampleSilently) {
    set(0, 0, 3, Cell{0, NOTE, 0, 0});
    read_row_now();
    EXPECT_EQ(volume_register(3), 0x1500);
    // An empty sample has no last byte, so start + length - 1 lands one below the start.
    EXPECT_EQ(end(3), s.gus_samples.start[0] - 1);
}

TEST_F(GusRows, EveryRowResetsTheHandlersAndReadsTheRowsBytesFromTheCard) {
    // A leftover handler is planted first, so finding tick_nothing afterwards proves the row
    // reader replaced it.
    s.sequencer.tick_handler[6] = tick_volume_up;
    set(0, 0, 0, Cell{SAMPLE, 30, 0x0C, 20});
    const size_t mark = pc.accesses.size();
    read_row_now();
    const Ops ops = gf1_operations({pc.accesses.begin() + long(mark), pc.accesses.end()}, BASE);
    EXPECT_EQ(ops[0], "44=00");
    EXPECT_EQ(ops[1], "43=0000");
    // Four channels at 4 bytes a cell make 16 byte reads, and row_pointer moves on by the same 16.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "dram?"), 16);
    EXPECT_EQ(s.sequencer.tick_handler[6], tick_nothing);
    EXPECT_EQ(frequency(0), s.gus_frequency_table[30]);
    EXPECT_EQ(s.channels[0].volume, 20);
    EXPECT_EQ(s.row_pointer, 16u);
}

// Instrument 40 and note 200 are both out of range: the row writes no voice register and the
// channel keeps instrument 0.
TEST_F(GusRows, NoteIndexesBeyondTheTableAndInstrumentsAbove31NameNothing) {
    set(0, 0, 0, Cell{40, 200, 0, 0});
    const size_t mark = pc.accesses.size();
    read_row_now();
    EXPECT_EQ(operations_after_row_fetch(mark), Ops{});
    EXPECT_EQ(s.channels[0].instrument, 0);
}

class GusRowsEightChannels : public GusReplayTest {
  protected:
    GusRowsEightChannels() : GusReplayTest(8) {}
};

TEST_F(GusRowsEightChannels, EachChannelPlaysOnItsOwnVoice) {
    // Notes 24 to 31 differ from channel to channel, so a mixed-up voice would show as a wrong
    // frequency.
    for (uint8_t c = 0; c < 8; ++c) set(0, 0, c, Cell{SAMPLE, uint8_t(24 + c), 0, 0});
    read_row_now();
    for (uint8_t c = 0; c < 8; ++c) {
        EXPECT_EQ(frequency(c), s.gus_frequency_table[24 + c]) << int(c);
        EXPECT_EQ(control(c), 0) << int(c);
    }
    // Eight channels at 4 bytes a cell, twice the step of a four-channel row.
    EXPECT_EQ(s.row_pointer, 32u);
}

}  // namespace
