/*
 * Drives the mixer one interrupt at a time on a fake PC and checks the bytes and port accesses
 * that result. The first tests call mix_channel directly; later ones call mixer_timer_isr, which
 * mixes the channels, writes the result to the DSP, steps the sequencer and acknowledges the
 * interrupt or hands it to the previous handler. The last group covers mixer_install and
 * mixer_remove, with the order of port writes and the interrupt flag at each. The fixture sets the
 * sound state by hand, so most tests need no install.
 */
#include "sound/drivers/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/dac_output.h"
#include "tests/support/fake_pc.h"

namespace {

constexpr uint16_t SB = 0x220;
constexpr uint16_t DSP = SB + 0x0C;
constexpr uint16_t SAMPLE_SEGMENT = 0x3000;
constexpr uint16_t PATTERN_SEGMENT = 0x4000;

using Kind = PortAccess::Kind;

// A fake that also records the interrupt flag at every port write.
class FlagRecordingPc : public FakePc {
  public:
    // One entry per port write, in order; reads add nothing. It is separate from the access log,
    // so a test that clears the log must clear this too.
    std::vector<bool> flag_at_write;
    void out(uint16_t port, uint8_t value) override {
        flag_at_write.push_back(interrupt_flag);
        FakePc::out(port, value);
    }
};

struct MixerTest : ::testing::Test {
    FlagRecordingPc pc;
    SoundContext sound{pc};
    // Bound to sound.state, so it has to be declared after sound, which in turn needs pc.
    SoundState& s = sound.state;

    MixerTest() {
        // Bit 7 clear in the DSP status means ready for a byte, so 0x7F is ready and 0xFF is busy.
        // Tests that need a slow DSP replace this function.
        pc.read_port = [](uint16_t port) { return uint8_t(port == DSP ? 0x7F : 0xFF); };
        s.device_type = DEVICE_SB;
        s.channel_count = 4;
        // Twice channel_count; a test that changes one has to change the other.
        s.channel_count_x2 = 8;
        // A pattern of empty cells (no instrument, no note), and a row far from its end, so
        // the sequencer runs without reading a row unless a test wants one.
        for (uint16_t i = 0; i < 4096; i += 4) pc.poke8(PATTERN_SEGMENT, uint16_t(i + 1), 0xFF);
        s.pattern_segment = PATTERN_SEGMENT;
        s.song_length = 1;
        s.timing.row_length = 1200;
        // A test can run up to 999 interrupts before the countdown gets to 0.
        s.timing.row_countdown = 1000;
    }

    // Sample `number` holds `bytes` in a block of its own.
    void put_sample(uint16_t number, const std::vector<int8_t>& bytes) {
        // Blocks lie 0x100 paragraphs, or 4,096 bytes, apart: sample 1 is at 0x3100. Number 16
        // would land on PATTERN_SEGMENT, so numbers must stay below that.
        const uint16_t segment = uint16_t(SAMPLE_SEGMENT + number * 0x100);
        s.samples.segment[number] = segment;
        for (size_t i = 0; i < bytes.size(); ++i) pc.poke8(segment, uint16_t(i), uint8_t(bytes[i]));
        s.samples.length[number] = uint16_t(bytes.size());
    }

    // Channel c plays sample `number` from position 0 at step 1.0 and full volume.
    void play(uint16_t c, uint16_t number, uint16_t volume = 64) {
        s.channels[c].instrument = number;
        s.channels[c].step = 0x100;
        s.channels[c].volume = volume;
        // The length is copied here, so put_sample has to come first. A test that wants other
        // bounds sets them after this call.
        s.channels[c].length = s.samples.length[number];
        s.channels[c].loop_start = 0;
        s.channels[c].loop_length = 0;
        s.channels[c].position = 0;
        s.channels[c].fraction = 0;
    }

    // A sample whose every byte is b, long enough never to end in a test.
    void constant_sample(uint16_t number, int8_t b) {
        put_sample(number, std::vector<int8_t>(200, b));
    }

    // The data byte of the direct-output command of the last interrupt.
    uint8_t written_sample() const { return last_direct_output(pc, DSP); }

    // Counts from the last time the log was cleared.
    size_t count(Kind kind, uint16_t port) const {
        return size_t(
            std::count_if(pc.accesses.begin(), pc.accesses.end(),
                          [&](const PortAccess& a) { return a.kind == kind && a.port == port; }));
    }
};

// --- mix_channel

TEST_F(MixerTest, FullVolumeAtFullLevelGivesTheByteCentredOn128) {
    const int8_t bytes[] = {-128, -1, 0, 1, 127};
    for (int8_t b : bytes) {
        constant_sample(1, b);
        play(0, 1);
        // Signed bytes become unsigned by adding 128, so -128 gives 0 and 127 gives 255 with no
        // clipping.
        EXPECT_EQ(mix_channel(sound, 0, 64, true), b + 128) << int(b);
    }
}

TEST_F(MixerTest, EffectVolume63ScalesTheExtremes) {
    constant_sample(1, 127);
    play(8, 1, 63);
    // 127 x 63 / 64 is 125.02, cut to 125; below, -128 x 63 / 64 is exactly -126.
    EXPECT_EQ(mix_channel(sound, 8, 64, false), 125 + 128);
    constant_sample(1, -128);
    play(8, 1, 63);
    EXPECT_EQ(mix_channel(sound, 8, 64, false), -126 + 128);
}

TEST_F(MixerTest, LevelZeroOrNoInstrumentGives128) {
    constant_sample(1, 100);
    play(0, 1);
    EXPECT_EQ(mix_channel(sound, 0, 0, true), 128);
    s.channels[0].instrument = 0;
    // A channel without an instrument must return the midpoint and leave its position alone; the 7
    // would show any advance.
    s.channels[0].position = 7;
    EXPECT_EQ(mix_channel(sound, 0, 64, true), 128);
    EXPECT_EQ(s.channels[0].position, 7);
}

TEST_F(MixerTest, SilentStepHoldsAMusicChannelButNotAnEffectChannel) {
    // 300 bytes, so that position 255, reached in one step below, is still inside the sample.
    put_sample(1, std::vector<int8_t>(300, 50));
    play(0, 1);
    play(8, 1);
    // The low half 0xFFFF marks silence for a music channel. An effect channel takes it as an
    // ordinary step of 255 and 255/256, which gives position 255 and fraction 255.
    s.channels[0].step = s.channels[8].step = 0x1234FFFF;  // only the low 16 bits count
    EXPECT_EQ(mix_channel(sound, 0, 64, true), 128);
    EXPECT_EQ(s.channels[0].position, 0);
    EXPECT_EQ(s.channels[0].fraction, 0);
    EXPECT_EQ(mix_channel(sound, 8, 64, false), 50 + 128);
    EXPECT_EQ(s.channels[8].position, 255);
    EXPECT_EQ(s.channels[8].fraction, 255);
}

TEST_F(MixerTest, StepIsEightPointEightFixedPoint) {
    std::vector<int8_t> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int8_t(i);
    put_sample(1, ramp);
    play(0, 1);
    s.channels[0].step = 0x0180;  // 1.5 bytes per output sample
    // The position advances before the byte is read, so the first result is byte 1 and not byte 0.
    // Steps of 1.5 give 1.5, 3, 4.5, 6, 7.5 and 9, and the fraction carries the half over.
    const uint16_t expected_positions[] = {1, 3, 4, 6, 7, 9};
    for (uint16_t expected : expected_positions) {
        EXPECT_EQ(mix_channel(sound, 0, 64, true), expected + 128);
        EXPECT_EQ(s.channels[0].position, expected);
        EXPECT_LT(s.channels[0].fraction, 256);
    }
}

// One call of mix_channel near the end of a sample or loop. The ramp's bytes equal their
// positions, so position_after is also the byte that must be heard.
struct EndCase {
    const char* name;
    uint16_t length, loop_start, loop_length;
    uint16_t position, step;
    uint16_t position_after;
    bool still_playing;
};

TEST_F(MixerTest, SampleEndsAndLoops) {
    // In the first case 29 + 3 = 32 lies past the loop end 10 + 20 = 30, and the position becomes
    // 10 and not 12: the overshoot is dropped. In the last case loop_start 5 with loop_length 0
    // puts the end at 5, although the sample has 100 bytes.
    const EndCase cases[] = {
        {"loop wraps to exactly loop_start", 40, 10, 20, 29, 0x0300, 10, true},
        {"loop end reached exactly", 40, 10, 20, 29, 0x0100, 10, true},
        {"two-byte loop", 40, 4, 2, 5, 0x0100, 4, true},
        {"inside the loop", 40, 10, 20, 20, 0x0100, 21, true},
        {"no loop: end plays byte 0 once", 8, 0, 0, 7, 0x0100, 0, false},
        {"loop_length 0 stops at loop_start", 100, 5, 0, 4, 0x0100, 5, false},
    };
    std::vector<int8_t> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int8_t(i);
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        put_sample(1, ramp);
        play(0, 1);
        // These replace the bounds, position and step that play has just set, so they must follow
        // it.
        s.channels[0].length = c.length;
        s.channels[0].loop_start = c.loop_start;
        s.channels[0].loop_length = c.loop_length;
        s.channels[0].position = c.position;
        s.channels[0].step = c.step;
        EXPECT_EQ(mix_channel(sound, 0, 64, true), c.position_after + 128);
        EXPECT_EQ(s.channels[0].position, c.position_after);
        // A sample that has ended is marked by instrument 0. The ending call still returns a byte;
        // the midpoint comes from the next call on.
        EXPECT_EQ(s.channels[0].instrument != 0, c.still_playing);
        if (!c.still_playing) {
            EXPECT_EQ(mix_channel(sound, 0, 64, true), 128);
        }
    }
}

// --- The handler's mix

TEST_F(MixerTest, FourChannelsAverageFourAndEightChannelsAverageEight) {
    const int8_t bytes[] = {40, -20, 100, 8, 60, 60, 60, 60};
    for (uint16_t c = 0; c < 8; ++c) {
        constant_sample(uint16_t(c + 1), bytes[c]);
        play(c, uint16_t(c + 1));
    }
    // With effects off the music average is written as it is, without being halved.
    s.effects_enabled = 0;
    mixer_timer_isr(sound);
    // 640 >> 2 = 160. Channels 4 to 7 are already playing but must not count while channel_count
    // is 4. With eight channels the sum is 640 + 752 = 1,392, and >> 3 gives 174.
    EXPECT_EQ(written_sample(), (168 + 108 + 228 + 136) >> 2);
    s.channel_count = 8;
    s.channel_count_x2 = 16;
    mixer_timer_isr(sound);
    EXPECT_EQ(written_sample(), (168 + 108 + 228 + 136 + 4 * 188) >> 3);
}

struct EnableCase {
    uint8_t music, effects;
    uint8_t expected;
};

TEST_F(MixerTest, MusicAndEffectsEnableCombinations) {
    // Music channels average 168 (b = 40), effect channels 88 (b = -40 at volume 64).
    constant_sample(1, 40);
    constant_sample(2, -40);
    // The sum is halved only when both groups are on: (168 + 88) >> 1 = 128. With one group on,
    // its average goes out unchanged, and with both off the byte is 0, not the midpoint 128.
    const EnableCase cases[] = {
        {1, 1, (168 + 88) >> 1},
        {0, 1, 88},
        {1, 0, 168},
        {0, 0, 0},
    };
    for (const EnableCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "music " << int(c.music) << " effects " << int(c.effects));
        for (uint16_t ch = 0; ch < 4; ++ch) play(ch, 1);
        for (uint16_t ch = 8; ch < 12; ++ch) play(ch, 2);
        s.music_enabled = c.music;
        s.effects_enabled = c.effects;
        mixer_timer_isr(sound);
        EXPECT_EQ(written_sample(), c.expected);
    }
}

TEST_F(MixerTest, EverythingSilentWrites128) {
    mixer_timer_isr(sound);
    EXPECT_EQ(written_sample(), 128);
}

TEST_F(MixerTest, HandlerOrderWithAReadyDsp) {
    const uint32_t countdown = s.timing.row_countdown;
    mixer_timer_isr(sound);
    // The DSP is polled before the command and again before the data byte. The end-of-interrupt
    // command, 0x20 to port 0x20, comes last.
    const std::vector<PortAccess> expected = {
        {Kind::In, DSP, 0x7F},   {Kind::Out, DSP, DSP_DIRECT_OUTPUT},
        {Kind::In, DSP, 0x7F},   {Kind::Out, DSP, 128},
        {Kind::Out, 0x20, 0x20},
    };
    EXPECT_EQ(pc.accesses, expected);
    EXPECT_EQ(s.timing.row_countdown, countdown - 1);
}

TEST_F(MixerTest, SilentDeviceTouchesNoDspPortAndLeavesRequestsPending) {
    s.device_type = DEVICE_SILENT;
    // On the silent device the request scan does not run, so this request must still be there
    // after ten interrupts.
    s.effect_requests[0] = {1, 47, EFFECT_PLAY};
    const uint32_t countdown = s.timing.row_countdown;
    for (int i = 0; i < 10; ++i) mixer_timer_isr(sound);
    const std::vector<PortAccess> eoi(10, {Kind::Out, 0x20, 0x20});
    EXPECT_EQ(pc.accesses, eoi);
    EXPECT_EQ(s.timing.row_countdown, countdown - 10);
    EXPECT_EQ(s.effect_requests[0].command, EFFECT_PLAY);
}

// Install programs a timer divisor of 0x78 = 120, so 548 interrupts take 65,760 timer clocks,
// close to the 65,536 of one BIOS tick. Handing over at that rate keeps the BIOS clock running at
// about its normal speed.
TEST_F(MixerTest, Every548thInterruptGoesToThePreviousHandlerWithoutEoi) {
    s.old_timer_vector = FakePc::BIOS_TIMER;
    s.joystick_state = 1;  // present: the second poll samples (writes the game port)
    s.joystick_poll_toggle = 1;
    s.device_type = DEVICE_SILENT;
    // A short countdown: two interrupts are acknowledged here and the third is handed over.
    s.mixer_chain_countdown = 3;
    mixer_timer_isr(sound);
    mixer_timer_isr(sound);
    EXPECT_TRUE(pc.interrupt_calls.empty());
    EXPECT_EQ(count(Kind::Out, 0x20), 2u);
    pc.clear_log();
    mixer_timer_isr(sound);
    ASSERT_EQ(pc.interrupt_calls.size(), 1u);
    EXPECT_EQ(pc.interrupt_calls[0], FakePc::BIOS_TIMER);
    EXPECT_EQ(count(Kind::Out, 0x20), 0u) << "the previous handler sends its own EOI";
    EXPECT_EQ(count(Kind::Out, 0x201), 1u) << "joystick_poll ran after the hand-over";
    EXPECT_EQ(s.mixer_chain_countdown, MIXER_CHAIN_INTERVAL);
    pc.clear_log();
    for (int i = 0; i < MIXER_CHAIN_INTERVAL - 1; ++i) mixer_timer_isr(sound);
    // The count still includes the hand-over above, so it stays 1 for MIXER_CHAIN_INTERVAL - 1
    // interrupts and becomes 2 on the next.
    EXPECT_EQ(pc.interrupt_calls.size(), 1u);
    mixer_timer_isr(sound);
    EXPECT_EQ(pc.interrupt_calls.size(), 2u);
}

TEST_F(MixerTest, ADspThatNeverBecomesReadyCostsABoundedWaitAndNothingElse) {
    pc.read_port = [](uint16_t) { return uint8_t(0xFF); };
    constant_sample(1, 10);
    play(0, 1);
    s.effect_requests[1] = {1, 47, EFFECT_PLAY};
    const uint32_t countdown = s.timing.row_countdown;
    mixer_timer_isr(sound);
    // The reads of a single wait: when the command cannot be sent, the handler does not wait a
    // second time for the data byte.
    EXPECT_EQ(count(Kind::In, DSP), size_t(DSP_WAIT_READS));
    EXPECT_EQ(count(Kind::Out, DSP), 0u) << "neither the command nor the data byte";
    EXPECT_EQ(s.timing.row_countdown, countdown - 1);
    EXPECT_EQ(s.channels[0].position, 1) << "mixing ran";
    EXPECT_EQ(s.effect_requests[1].command, 0) << "the request scan ran";
    EXPECT_EQ(count(Kind::Out, 0x20), 1u);
}

TEST_F(MixerTest, OnceTheCommandIsOutTheDataByteFollowsEvenIfTheDspStaysBusy) {
    int reads = 0;
    // Ready on the first read and busy from then on. The first wait ends after 1 read and the
    // second uses up its whole bound. The data byte is sent anyway, because the DSP has taken the
    // command and would treat the next byte it gets as the data.
    pc.read_port = [&](uint16_t) { return uint8_t(++reads == 1 ? 0x7F : 0xFF); };
    mixer_timer_isr(sound);
    EXPECT_EQ(count(Kind::Out, DSP), 2u);
    EXPECT_EQ(written_sample(), 128);
    EXPECT_EQ(count(Kind::In, DSP), size_t(1 + DSP_WAIT_READS));
}

TEST_F(MixerTest, WaitsAsLongAsTheDspIsBusyWithinTheBound) {
    int reads = 0;
    // Ready on every fourth read: three busy reads and one ready read for each of the two waits
    // make 8.
    pc.read_port = [&](uint16_t) { return uint8_t(++reads % 4 == 0 ? 0x7F : 0xFF); };
    mixer_timer_isr(sound);
    EXPECT_EQ(count(Kind::In, DSP), 8u);
    EXPECT_EQ(written_sample(), 128);
}

// --- Install and remove

TEST_F(MixerTest, InstallPreparesTimingHooksTheVectorThenSpeedsUpTheTimer) {
    // Set to 0 so that the 1,200 checked below must come from mixer_install and not from the
    // fixture.
    s.timing.row_countdown = 0;
    mixer_install(sound, 0);
    EXPECT_EQ(s.first_setup_done, 1);
    EXPECT_EQ(s.note_step_table[47], 214u);
    EXPECT_EQ(s.timing.row_length, 1200u);
    EXPECT_EQ(s.timing.row_countdown, 1200u);
    EXPECT_EQ(s.timing.tick_interval, 200);
    EXPECT_EQ(s.old_timer_vector, FakePc::BIOS_TIMER);
    EXPECT_EQ(pc.get_vector(8), mixer_handler_address(sound));
    // 0x36 to port 0x43 sets timer channel 0 to take a divisor, low byte first: 0x78 then 0x00 is
    // 120, about 9,943 interrupts a second.
    const std::vector<PortAccess> expected = {
        {Kind::In, DSP, 0x7F},   {Kind::Out, DSP, DSP_SPEAKER_ON}, {Kind::Out, 0x43, 0x36},
        {Kind::Out, 0x40, 0x78}, {Kind::Out, 0x40, 0x00},
    };
    EXPECT_EQ(pc.accesses, expected);
    // The speaker command goes out with interrupts on; the three timer writes run with them off,
    // so no interrupt can come between the two halves of the divisor.
    EXPECT_EQ(pc.flag_at_write, (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(pc.interrupt_flag);
}

TEST_F(MixerTest, KeepDeviceSetupAndTheSilentDeviceLeaveTheSpeakerAlone) {
    mixer_install(sound, 1);
    mixer_remove(sound, 1);
    s.device_type = DEVICE_SILENT;
    mixer_install(sound, 0);
    mixer_remove(sound, 0);
    // Covers both pairs above: a nonzero second argument skips the DSP on a Sound Blaster, and the
    // silent device skips it even when the argument is 0.
    EXPECT_EQ(count(Kind::In, DSP) + count(Kind::Out, DSP), 0u);
}

TEST_F(MixerTest, ASecondInstallDoesNothingAndTheTableIsConvertedOnce) {
    mixer_install(sound, 0);
    pc.clear_log();
    mixer_install(sound, 0);
    EXPECT_TRUE(pc.accesses.empty());
    // Had the second install saved the vector again, it would have stored the mixer's own handler,
    // and the hand-over would lead back to the mixer.
    EXPECT_EQ(s.old_timer_vector, FakePc::BIOS_TIMER);
    mixer_remove(sound, 0);
    mixer_install(sound, 0);
    // Still 214 after a remove and a new install, so values already converted were not converted
    // again.
    EXPECT_EQ(s.note_step_table[47], 214u);
}

TEST_F(MixerTest, RemoveHoldsInterruptsOffAroundTheSpeakerCommand) {
    mixer_install(sound, 0);
    pc.clear_log();
    pc.flag_at_write.clear();
    mixer_remove(sound, 0);
    // The divisor bytes 0x00 and 0x00 stand for 65,536, the standard BIOS rate of about 18.2
    // interrupts a second.
    const std::vector<PortAccess> expected = {
        {Kind::In, DSP, 0x7F},   {Kind::Out, DSP, DSP_SPEAKER_OFF}, {Kind::Out, 0x43, 0x36},
        {Kind::Out, 0x40, 0x00}, {Kind::Out, 0x40, 0x00},
    };
    EXPECT_EQ(pc.accesses, expected);
    // Interrupts are already off for the speaker command, unlike in install: the mixer's handler
    // is still hooked and could otherwise put its own DSP bytes in the middle.
    EXPECT_EQ(pc.flag_at_write, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(pc.interrupt_flag);
    EXPECT_EQ(pc.get_vector(8), FakePc::BIOS_TIMER);
}

TEST_F(MixerTest, RemoveWithoutInstallLeavesTimerAndVectorAlone) {
    mixer_remove(sound, 0);
    // The speaker command is sent even without an install, but the timer ports stay untouched
    // because there is no changed rate or vector to undo.
    const std::vector<PortAccess> expected = {{Kind::In, DSP, 0x7F},
                                              {Kind::Out, DSP, DSP_SPEAKER_OFF}};
    EXPECT_EQ(pc.accesses, expected);
    EXPECT_EQ(pc.get_vector(8), FakePc::BIOS_TIMER);
}

TEST_F(MixerTest, InstalledHandlerRunsWhenTheInterruptIsDelivered) {
    mixer_install(sound, 0);
    const uint32_t countdown = s.timing.row_countdown;
    // Goes through vector 8 instead of calling the handler directly, so it shows that the
    // installed address leads to the mixer.
    pc.deliver_interrupt(8);
    EXPECT_EQ(s.timing.row_countdown, countdown - 1);
}

}  // namespace
