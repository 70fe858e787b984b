/*
 * Drives the DSP through its ports on a clock that the test sets, with no machine around it.
 * Offset 0x06 is the reset, 0x0A the data read, 0x0C the command write and busy status, and 0x0E
 * tells whether data is waiting. Since time moves only when a test advances the clock, reset and
 * busy delays can be checked to fractions of a microsecond. For sound, a test calls `sample` at
 * chosen times and then `collect`, which hands over the samples made since the last collection.
 */
#include "platform/sound_blaster.h"

#include <gtest/gtest.h>

#include "tests/support/dac_blocks.h"
#include "tests/support/manual_clock.h"

namespace {

constexpr uint16_t BASE = 0x240;

struct SoundBlasterTest : ::testing::Test {
    ManualClock clock;
    SoundBlaster dsp{clock, BASE};

    uint8_t in(uint16_t offset) { return dsp.read(uint16_t(BASE + offset)); }
    void out(uint16_t offset, uint8_t value) { dsp.write(uint16_t(BASE + offset), value); }
    // The 100 us wait is well past the 20 us that a reset takes. The final read removes the 0xAA
    // answer, so that a test's next read gets the answer to its own command.
    void reset_and_settle() {
        out(0x06, 1);
        clock.advance(3 * MICROSECOND_UNITS);
        out(0x06, 0);
        clock.advance(100 * MICROSECOND_UNITS);
        in(0x0A);
    }
    // Writes one byte and lets the write-busy time pass.
    void command(uint8_t value) {
        out(0x0C, value);
        clock.advance(2 * MICROSECOND_UNITS);
    }
};

TEST_F(SoundBlasterTest, ResetAnswersWithAaAfterAShortDelay) {
    out(0x06, 1);
    clock.advance(3 * MICROSECOND_UNITS);
    out(0x06, 0);
    // No time has passed since the release, so the answer must not be there yet; 25 us later the
    // reset is over and it is.
    EXPECT_NE(in(0x0A), 0xAA);
    EXPECT_EQ(in(0x0C) & 0x80, 0x80) << "busy while the reset runs";
    EXPECT_EQ(in(0x0E) & 0x80, 0) << "nothing queued yet";
    clock.advance(25 * MICROSECOND_UNITS);
    EXPECT_EQ(in(0x0E) & 0x80, 0x80);
    EXPECT_EQ(in(0x0C) & 0x80, 0);
    EXPECT_EQ(in(0x0A), 0xAA);
    EXPECT_EQ(in(0x0E) & 0x80, 0);
    EXPECT_EQ(in(0x0A), 0xAA) << "the last byte reads again";
}

// A byte written while the DSP is held in reset or finishing one is not taken, but it still
// starts its busy time: the write status stays busy until both that and the reset are over.
TEST_F(SoundBlasterTest, WriteStatusThroughAResetWithAByteWrittenDuringIt) {
    reset_and_settle();
    out(0x06, 1);
    out(0x0C, 0xE1);  // held in reset: not taken, and busy however long it is held
    clock.advance(50 * MICROSECOND_UNITS);
    EXPECT_EQ(in(0x0C) & 0x80, 0x80);
    out(0x06, 0);  // the reset ends 20 us from here
    clock.advance(19 * MICROSECOND_UNITS + MICROSECOND_UNITS / 2);
    out(0x0C, 0xE1);  // busy until 20.5 us, past the reset's end; not taken either
    // The reset ends at 20.0 us and the byte's busy time at 20.5 us. The rows at 20.2 and 20.4 are
    // busy because of the byte alone, and 20.6 is the first one past both.
    const struct {
        VirtualTime at;  // from the release, in tenths of a microsecond
        uint8_t busy;
    } cases[] = {{197, 0x80}, {202, 0x80}, {204, 0x80}, {206, 0}, {300, 0}};
    // The clock stands 19.5 us after the release, so going back 195 tenths gives the release
    // itself; the first row, 19.7 us, still lies ahead of the current time.
    const VirtualTime released = clock.now() - 195 * MICROSECOND_UNITS / 10;
    for (const auto& c : cases) {
        clock.set(released + c.at * MICROSECOND_UNITS / 10);
        EXPECT_EQ(in(0x0C) & 0x80, c.busy) << c.at;
    }
    EXPECT_EQ(in(0x0A), 0xAA);
    EXPECT_EQ(in(0x0E) & 0x80, 0) << "the version command was not taken";
    command(0xE1);
    EXPECT_EQ(in(0x0A), 2) << "running again";
}

TEST_F(SoundBlasterTest, ZeroWithoutOneIsNoReset) {
    out(0x06, 0);
    clock.advance(100 * MICROSECOND_UNITS);
    EXPECT_NE(in(0x0A), 0xAA);
}

TEST_F(SoundBlasterTest, BusyForAboutAMicrosecondAfterEachWrite) {
    reset_and_settle();
    EXPECT_EQ(in(0x0C) & 0x80, 0);
    out(0x0C, 0xD1);
    EXPECT_EQ(in(0x0C) & 0x80, 0x80);
    clock.advance(MICROSECOND_UNITS / 2);
    EXPECT_EQ(in(0x0C) & 0x80, 0x80);
    clock.advance(MICROSECOND_UNITS);
    EXPECT_EQ(in(0x0C) & 0x80, 0);
}

TEST_F(SoundBlasterTest, DirectOutputIsHeardOnlyWithTheSpeakerOn) {
    reset_and_settle();
    command(0x10);
    command(0x5A);
    dsp.sample(0);
    // Switching the speaker on makes the value already in the DAC audible: 0x5A was written while
    // it was off, gave the middle value 0x80 then, and is heard now without being sent again.
    command(0xD1);
    dsp.sample(1);
    command(0x10);
    command(0xC3);
    dsp.sample(2);
    command(0xD3);
    dsp.sample(3);
    EXPECT_EQ(dac_values(dsp.collect()), (std::vector<uint8_t>{0x80, 0x5A, 0xC3, 0x80}));
}

TEST_F(SoundBlasterTest, AResetSwitchesTheSpeakerOff) {
    reset_and_settle();
    command(0xD1);
    // Moves the DAC away from 0x80, so the middle value sampled after the reset cannot be one left
    // over from before it.
    command(0x10);
    command(0x20);
    EXPECT_TRUE(dsp.speaker_on());
    reset_and_settle();
    EXPECT_FALSE(dsp.speaker_on());
    dsp.sample(0);
    EXPECT_EQ(dac_values(dsp.collect()), (std::vector<uint8_t>{0x80}));
}

TEST_F(SoundBlasterTest, WritesWhileBusyAreNotDropped) {
    reset_and_settle();
    // Uses `out` and not `command`, so no time passes and the second byte arrives while the DSP is
    // still busy with the first.
    out(0x0C, 0x10);
    out(0x0C, 0x42);
    EXPECT_EQ(dsp.dac_value(), 0x42);
}

TEST_F(SoundBlasterTest, CommandsItDoesNotCarryOutStillTakeTheirArguments) {
    reset_and_settle();
    command(0x40);  // time constant: its argument 0x10 is not a direct-output command
    // Taken as the argument of 0x40. Were it read as a command, the next 0x10 would become its
    // data and the DAC would hold 0x10 instead of 0x33.
    command(0x10);
    command(0x10);
    command(0x33);
    EXPECT_EQ(dsp.dac_value(), 0x33);
    command(0x00);  // unknown, no arguments
    command(0x10);
    command(0x44);
    EXPECT_EQ(dsp.dac_value(), 0x44);
}

TEST_F(SoundBlasterTest, AnswersVersionSpeakerStatusAndInvert) {
    reset_and_settle();
    command(0xE1);
    EXPECT_EQ(in(0x0A), 2);
    EXPECT_EQ(in(0x0A), 1);
    command(0xD8);
    EXPECT_EQ(in(0x0A), 0x00);
    command(0xD1);
    command(0xD8);
    EXPECT_EQ(in(0x0A), 0xFF);
    command(0xE0);
    command(0x5A);
    // The answer is the argument with all its bits flipped: 0x5A becomes 0xA5.
    EXPECT_EQ(in(0x0A), 0xA5);
}

TEST_F(SoundBlasterTest, AlwaysBusyKnob) {
    reset_and_settle();
    dsp.set_always_busy(true);
    clock.advance(1000 * MICROSECOND_UNITS);
    EXPECT_EQ(in(0x0C) & 0x80, 0x80);
    dsp.set_always_busy(false);
    EXPECT_EQ(in(0x0C) & 0x80, 0);
}

TEST_F(SoundBlasterTest, SamplesAreStampedInRunsOfEqualSpacing) {
    const VirtualTime p = 120 * PIT_CLOCK_UNITS;
    for (int i = 0; i < 3; ++i) dsp.sample(1000 + i * p);
    dsp.sample(1000 + 2 * p + 7);  // off the grid: a new run
    dsp.sample(1000 + 2 * p + 7 + 2 * p);
    std::vector<SoundBlock> out = dsp.collect();
    // Each run is start, spacing, count, where the spacing is the distance from the sample before
    // the run's first one. The very first sample has none before it and gets 0. The second opens a
    // run with spacing p that the third joins, and the steps of 7 and 2p each open another.
    const std::vector<DacRun> expected = {
        {1000, 0, 1}, {1000 + p, p, 2}, {1000 + 2 * p + 7, 7, 1}, {1000 + 4 * p + 7, 2 * p, 1}};
    EXPECT_EQ(dac_runs(out), expected);
    EXPECT_EQ(dac_values(out).size(), 5u);
    dsp.sample(1000 + 6 * p + 7);
    out = dsp.collect();
    // The previous sample, at 1000 + 4p + 7, has already been collected but still gives this one
    // its spacing of 2p.
    EXPECT_EQ(dac_runs(out), (std::vector<DacRun>{{1000 + 6 * p + 7, 2 * p, 1}}))
        << "a new collection keeps the spacing";
    EXPECT_EQ(dac_values(out).size(), 1u);
}

}  // namespace
