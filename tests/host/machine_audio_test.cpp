/*
 * Checks the sound that the emulated cards hand to the host, in sample values and in rate. Small
 * guest programs drive the hardware through ports while run_headless collects batches from the
 * source that machine_audio returns. One test follows Sound Blaster DAC writes, one counts the
 * frames of the GF1, and the last two cover block conversion and a machine without a card.
 */
#include "host/machine_audio.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "host/headless_runner.h"

namespace {

constexpr uint16_t SB_BASE = 0x220;
constexpr uint16_t PIT_COMMAND = 0x43;
constexpr uint16_t PIT_CHANNEL_0 = 0x40;
constexpr uint8_t MIXER_DIVISOR = 120;
constexpr uint16_t INPUT_STATUS = 0x3DA;

// Bit 7 of the write port stays set while the DSP is busy. Commands and their data bytes both go
// through here, since each byte needs its own wait.
void dsp_write(Pc& pc, uint8_t value) {
    while ((pc.in(SB_BASE + 0x0C) & 0x80) != 0) {
    }
    pc.out(SB_BASE + 0x0C, value);
}

// Leaves a retrace that is already running before waiting for the next, so one retrace is not
// counted twice.
void wait_for_retraces(Pc& pc, int count) {
    for (int i = 0; i < count; ++i) {
        while ((pc.in(INPUT_STATUS)&0x08) != 0) {
        }
        while ((pc.in(INPUT_STATUS)&0x08) == 0) {
        }
    }
}

// Resets the DSP, runs the timer at the mixer's rate and holds two DAC values in turn.
void play_two_levels(Pc& pc) {
    // A DSP reset is a 1 followed by a 0; the DSP is ready once 0xAA can be read from its data
    // port.
    pc.out(SB_BASE + 0x06, 1);
    pc.out(SB_BASE + 0x06, 0);
    while (pc.in(SB_BASE + 0x0A) != 0xAA) {
    }
    // Command 0x36 selects channel 0 with the low byte first, then the high byte, so the divisor
    // takes two writes: 120, then 0. That gives 1,193,182 / 120, about 9,943 ticks a second.
    pc.out(PIT_COMMAND, 0x36);
    pc.out(PIT_CHANNEL_0, MIXER_DIVISOR);
    pc.out(PIT_CHANNEL_0, 0);
    wait_for_retraces(pc, 1);
    dsp_write(pc, 0xD1);  // speaker on
    for (uint8_t level : {uint8_t(0xC0), uint8_t(0x40)}) {
        // Command 0x10 makes the next byte a direct DAC sample. It is unsigned with silence at
        // 0x80, so 0xC0 and 0x40 lie 64 steps above and below.
        dsp_write(pc, 0x10);
        dsp_write(pc, level);
        wait_for_retraces(pc, 2);
    }
}

TEST(MachineAudio, SoundBlasterDacBecomesCentredSixteenBitStereoAtTheTimerRate) {
    std::ostringstream console;
    MachineConfig config;
    config.standard_output = &console;
    config.sound_blaster_port = SB_BASE;
    Machine machine(config);
    std::vector<AudioBatch> batches;
    HeadlessOptions options;
    options.audio = machine_audio(machine);
    options.on_audio = [&](const AudioBatch& batch) { batches.push_back(batch); };
    EXPECT_EQ(run_headless(machine, play_two_levels, options), 0);

    ASSERT_FALSE(batches.empty());
    EXPECT_DOUBLE_EQ(batches.back().rate_hz, 1'193'182.0 / MIXER_DIVISOR);
    // The levels in the order they were held, each once: silence, then +64 and -64 steps.
    std::vector<int16_t> levels;
    for (const AudioBatch& batch : batches) {
        for (const StereoFrame& frame : batch.frames) {
            EXPECT_EQ(frame.left, frame.right);
            // Runs of equal samples collapse into one entry, so the check does not depend on how
            // many samples each level lasted.
            if (levels.empty() || levels.back() != frame.left) levels.push_back(frame.left);
        }
    }
    EXPECT_EQ(levels, (std::vector<int16_t>{0, 64 * 256, -64 * 256}));
}

TEST(MachineAudio, Gf1FramesComeAtTheirVoiceRate) {
    std::ostringstream console;
    MachineConfig config;
    config.standard_output = &console;
    config.gus_port = 0x240;
    Machine machine(config);
    std::vector<AudioBatch> batches;
    HeadlessOptions options;
    options.audio = machine_audio(machine);
    options.on_audio = [&](const AudioBatch& batch) { batches.push_back(batch); };
    // The guest would wait for 1,000 retraces, so the limit ends the run first, after about one
    // second of machine time.
    options.max_frames = 70;
    EXPECT_EQ(run_headless(
                  machine, [](Pc& pc) { wait_for_retraces(pc, 1000); }, options),
              STATUS_FRAME_LIMIT);

    size_t frames = 0;
    for (const AudioBatch& batch : batches) {
        EXPECT_DOUBLE_EQ(batch.rate_hz, 617'400.0 / 14);  // the power-on 14 voices
        frames += batch.frames.size();
    }
    // Every frame from power-on to the end of the run, at 44,100 a second.
    const double seconds = double(machine.now()) / double(TIME_UNITS_PER_SECOND);
    EXPECT_GT(seconds, 0.99);
    // 617,400 / 14 is 44,100. One frame of tolerance allows for a last frame that is only partly
    // over.
    EXPECT_NEAR(double(frames), 44'100 * seconds, 1.0);
}

// A mono block's samples go on both channels, a stereo block's pairs become frames; frames
// already in `out` stay.
TEST(MachineAudio, BlocksOfEitherFormBecomeFrames) {
    struct Case {
        SoundBlock block;
        std::vector<StereoFrame> frames;
    };
    // In the mono case 0xC0 becomes (192 - 128) * 256 = 16,384 on both sides. The 16-bit samples
    // pass unchanged up to both limits, and an empty block adds nothing.
    const Case cases[] = {
        {{0, {{9'943, 1}, 1, 8}, {dac_level(0xC0), dac_level(0x40), dac_level(0x80)}},
         {{7, 7}, {16'384, 16'384}, {-16'384, -16'384}, {0, 0}}},
        {{0, {{41'160, 1}, 2, 16}, {1, -2, 32'767, -32'768}}, {{7, 7}, {1, -2}, {32'767, -32'768}}},
        {{0, {{41'160, 1}, 2, 16}, {}}, {{7, 7}}},
    };
    for (const Case& c : cases) {
        std::vector<StereoFrame> out = {{7, 7}};
        append_frames(c.block, out);
        EXPECT_EQ(out, c.frames) << c.block.format.channels << " channels";
    }
}

TEST(MachineAudio, NoCardNoSource) {
    // The default configuration has no sound card, so the source comes back empty and tests as
    // false.
    Machine machine(MachineConfig{});
    EXPECT_FALSE(machine_audio(machine));
}

}  // namespace
