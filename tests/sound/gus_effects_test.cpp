// GUS effect commands and their tick handlers, seen on the card's voice registers.
#include "sound/replay/tick_handlers.h"
#include "tests/sound/gus_replay_fixture.h"

namespace {

using Ops = std::vector<std::string>;

class GusEffects : public GusReplayTest {
  protected:
    // Reads row 0 again (a note of SAMPLE on channel 0 with the command) and runs `interrupts` of
    // it in all.
    void note_with(uint8_t e, uint8_t p, uint32_t interrupts = 1, uint8_t note = NOTE,
                   uint8_t sample = SAMPLE) {
        set(0, 0, 0, Cell{sample, note, e, p});
        s.row_pointer = 0;
        read_row_now();
        run(interrupts - 1);
    }
    uint16_t table(int note) const { return uint16_t(s.gus_frequency_table[size_t(note)]); }
};

// Portamento acts at the end of every tick: +6 (1 with 4) or -4 (2 with 3, -4.5 truncated).
TEST_F(GusEffects, PortamentoMovesThePitchAtTheEndOfEveryTick) {
    const struct {
        uint8_t command;
        uint8_t parameter;
        int per_tick;
    } cases[] = {{1, 4, 6}, {2, 3, -4}};
    for (const auto& c : cases) {
        note_with(c.command, c.parameter, TICK - 1);
        EXPECT_EQ(frequency(0), 206) << "not before the tick ends";
        for (int tick = 1; tick <= 6; ++tick) {
            run(TICK);
            ASSERT_EQ(frequency(0), 206 + tick * c.per_tick) << "tick " << tick;
        }
        EXPECT_EQ(s.music[0].voice.fine_offset, 6 * c.per_tick);  // 36 or -24 in a row
    }
}

TEST_F(GusEffects, PortamentoUpAfterPortamentoDownComesBackUp) {
    set(0, 0, 0, Cell{SAMPLE, NOTE, 2, 3});
    command(1, 0, 1, 3);
    read_row_now();
    run(ROW - 1);
    EXPECT_EQ(frequency(0), 206 - 24);
    run(ROW);
    EXPECT_EQ(frequency(0), 206);
}

TEST_F(GusEffects, PortamentoUpStopsAddingAboveTenThousand) {
    note_with(1, 255, 1, 13);  // 1,468 + 382 a tick
    s.music[0].voice.fine_offset = 9'900;
    run(ROW - 1);
    EXPECT_EQ(s.music[0].voice.fine_offset, 9'900 + 382);  // added at 9,900, no more at 10,282
}

// From 194 toward 231 at speed 10, the speed remembered by the continue commands.
TEST_F(GusEffects, TonePortamentoStepsOncePerRowAndLandsOnTheTarget) {
    ASSERT_EQ(table(48), 194);
    ASSERT_EQ(table(45), 231);
    set(0, 0, 0, Cell{SAMPLE, 48, uint8_t(20 + 45), 10});
    for (uint32_t row = 1; row < 6; ++row) command(row, 0, 255, 0);
    read_row_now();
    const uint16_t expected[] = {204, 214, 224, 231, 231, 231};
    for (uint16_t value : expected) {
        EXPECT_EQ(frequency(0), value);
        run(ROW);
    }
}

TEST_F(GusEffects, TonePortamentoTowardAHigherValueFromAboveComesDown) {
    set(0, 0, 0, Cell{SAMPLE, 45, uint8_t(20 + 48), 20});
    command(1, 0, 255, 0);
    read_row_now();
    EXPECT_EQ(frequency(0), 231 - 20);
    run(ROW);
    EXPECT_EQ(frequency(0), 194);
}

TEST_F(GusEffects, ATonePortamentoTargetBeyondTheTableDoesNothing) {
    note_with(254, 10);  // note 234
    EXPECT_EQ(s.music[0].porta.target, 0xFFFFFFFFu);
    EXPECT_EQ(s.music[0].porta.command, 0);
    EXPECT_EQ(frequency(0), 206);
}

TEST_F(GusEffects, FineSlidesMoveThePitchByThreeAStepAtRowTime) {
    note_with(14, 0x13);
    EXPECT_EQ(frequency(0), 206 + 9);
    note_with(14, 0x22);
    EXPECT_EQ(frequency(0), 206 - 6);
}

TEST_F(GusEffects, PanCommandTakesTheHighDigit) {
    note_with(8, 0xC3);
    EXPECT_EQ(pan(0), 12);
}

TEST_F(GusEffects, SampleOffsetRestartsTheVoiceInsideTheSampleOrStopsIt) {
    const struct {
        uint8_t sample;
        uint8_t pages;
        bool plays;
        uint8_t control;
    } cases[] = {
        {LOOPED, 1, true, 8},   // the loop stays on
        {LOOPED, 2, false, 1},  // 512 is past the loop end, 400
        {SAMPLE, 3, true, 0},
        {SAMPLE, 4, false, 1},  // 1,024 is past the end, 1,000
    };
    for (const auto& c : cases) {
        note_with(9, c.pages, 1, NOTE, c.sample);
        EXPECT_EQ(control(0), c.control) << int(c.sample) << " " << int(c.pages);
        if (c.plays) {
            EXPECT_NEAR(double(current(0)), double(s.gus_samples.start[c.sample] + 256u * c.pages),
                        2.0);
            EXPECT_EQ(loop_start(0), s.gus_samples.loop_start[c.sample]);
        }
    }
}

TEST_F(GusEffects, ANoteCutStopsTheVoiceAndSetVolumeDoesNotBringItBack) {
    set(0, 0, 0, Cell{SAMPLE, NOTE, 14, 0xC1});
    command(1, 0, 12, 40);
    read_row_now();
    run(TICK - 2);
    EXPECT_EQ(control(0), 0);
    run(1);
    EXPECT_EQ(control(0), 1) << "cut after one tick";
    run(ROW - TICK + 1);  // into the next row
    EXPECT_EQ(s.channels[0].volume, 40);
    EXPECT_EQ(volume_register(0), s.gus_volume_table[40 + 64]);
    EXPECT_EQ(control(0), 1);
}

TEST_F(GusEffects, ANoteDelayHoldsTheVoiceStoppedUntilItsPoint) {
    note_with(14, 0xD2);
    EXPECT_EQ(control(0), 1);
    run(2 * TICK - 1);  // the point is 2 ticks and one interrupt into the row
    EXPECT_EQ(control(0), 1);
    run(1);
    EXPECT_EQ(control(0), 0);
    EXPECT_EQ(s.channels[0].instrument, SAMPLE);
}

TEST_F(GusEffects, RetriggerRewritesTheAddressesOnceAndLeavesTheControl) {
    note_with(14, 0x93, 3 * TICK - 1);
    const uint32_t before = current(0);
    EXPECT_GT(before, s.gus_samples.start[SAMPLE] + 300);
    const size_t mark = pc.accesses.size();
    run(1);
    const Ops ops = gf1_operations({pc.accesses.begin() + long(mark), pc.accesses.end()}, BASE);
    EXPECT_EQ(ops,
              (Ops{"voice 0", "0A=0040", "0B=0000", "02=0040", "03=0000", "04=0047", "05=CE00"}));
    EXPECT_LT(current(0), s.gus_samples.start[SAMPLE] + 20);
}

// A looping sample goes back to the same three addresses as its note start: the end is the
// loop end, 400 bytes in, not its last byte.
TEST_F(GusEffects, RetriggerOfALoopEndsTheVoiceAtTheLoopEnd) {
    note_with(14, 0x93, 3 * TICK - 1, NOTE, LOOPED);
    run(1);
    EXPECT_EQ(end(0), s.gus_samples.start[LOOPED] + 400);
    EXPECT_EQ(loop_start(0), s.gus_samples.start[LOOPED] + 100);
    EXPECT_LT(current(0), s.gus_samples.start[LOOPED] + 20);
}

TEST_F(GusEffects, ArpeggioPlaysTheThreeNotesTickByTickAndEndsOnTheBase) {
    note_with(0, 0x37, TICK - 1);
    EXPECT_EQ(frequency(0), 206);
    run(1);
    EXPECT_EQ(frequency(0), table(44));
    run(TICK);
    EXPECT_EQ(frequency(0), table(40));
    run(TICK);
    EXPECT_EQ(frequency(0), 206);
    run(ROW - 2 - 3 * TICK);  // to the row's last but one interrupt, five ticks in
    EXPECT_EQ(frequency(0), table(40));
    run(1);
    EXPECT_EQ(frequency(0), 206) << "the last two interrupts play the base";
}

// Depth 15, speed 4: a step every 3 interrupts; the offset is ten times
// floor(|w| x 15 x 16 / 10,000) from the sine, which falls first.
TEST_F(GusEffects, VibratoSetsAnOffsetFromTheWaveAndTakesItAwayAtTheRowsEnd) {
    note_with(4, 0x4F, 3 * 8);
    EXPECT_EQ(frequency(0), 206 - 20);  // entry 8: -97
    run(3 * 3);
    EXPECT_EQ(frequency(0), 206 - 30);  // entry 11: -130
    run(ROW - 33 - 1);
    EXPECT_NE(s.music[0].voice.vibrato_offset, 0);
    run(1);
    EXPECT_EQ(s.music[0].voice.vibrato_offset, 0);
    EXPECT_EQ(frequency(0), 206);
}

TEST_F(GusEffects, VolumeCommandsWriteTheVoicesVolume) {
    const struct {
        uint8_t command;
        uint8_t parameter;
        uint16_t volume;
    } cases[] = {
        {12, 0x20, 32}, {12, 65, 40},  // above 64 is ignored
        {14, 0xA5, 45}, {14, 0xB9, 31}, {10, 0x04, 40 - 21}, {10, 0x40, 40 + 21},
    };
    for (const auto& c : cases) {
        note_with(c.command, c.parameter, ROW);
        EXPECT_EQ(s.channels[0].volume, c.volume) << int(c.command) << " " << int(c.parameter);
        EXPECT_EQ(volume_register(0), s.gus_volume_table[c.volume + 64u] & 0xFFF0);
    }
}

TEST_F(GusEffects, AVolumeSlideAtItsLimitWritesNothing) {
    note_with(12, 0, 1);
    command(0, 0, 10, 0x0F);  // slide down from 0
    s.row_pointer = 0;
    read_row_now();
    const size_t after_row = pc.accesses.size();
    run(ROW - 1);
    EXPECT_EQ(s.channels[0].volume, 0);
    EXPECT_EQ(pc.accesses.size(), after_row);
}

// Command 5 slides the volume at its low digit only (the software path takes the whole byte).
TEST_F(GusEffects, TonePortamentoWithVolumeSlideTakesTheLowDigit) {
    set(0, 0, 0, Cell{SAMPLE, 48, uint8_t(20 + 45), 10});
    command(1, 0, 5, 0x23);
    read_row_now();
    run(ROW);
    EXPECT_EQ(s.music[0].volume_slide.rate, 3);
    EXPECT_EQ(frequency(0), 214);
    EXPECT_EQ(s.sequencer.tick_handler[0], &gus_tick_volume_down);
}

TEST_F(GusEffects, TempoRebuildsTheRowLengthsWithTheGusRule) {
    note_with(15, 64);
    EXPECT_EQ(s.timing.row_length, 3'125u * 6 / 64);
    EXPECT_EQ(s.timing.tick_interval, 3'125u * 6 / 64 / 6);
}

}  // namespace
