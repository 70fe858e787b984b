// The sound-effect channels: the request scan, both branches of effect_play and
// effect_set_pitch, the host's request helper, and effects inside both timer handlers.
#include "sound/drivers/effect_channels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sound/core/detection.h"
#include "sound/drivers/gus_driver.h"
#include "sound/drivers/mixer.h"
#include "sound/replay/note_steps.h"
#include "tests/sound/gus_replay_fixture.h"
#include "tests/support/dac_output.h"
#include "tests/support/fake_pc.h"
#include "tests/support/gf1_log.h"

namespace {

using Ops = std::vector<std::string>;
constexpr uint16_t DSP = 0x220 + 0x0C;

struct SoundBlasterEffects : ::testing::Test {
    FakePc pc;
    SoundContext sound{pc};
    SoundState& s = sound.state;

    SoundBlasterEffects() {
        s.device_type = DEVICE_SB;
        convert_note_steps(sound);  // as the first start leaves it: index 47 is 214
        // Each sample number gets values of its own, so a field or a slot mixed up shows at once:
        // sample 3 is 3,000 long and loops from 30 for 3. Number 0 is left out because it stands
        // for silence.
        for (uint16_t n = 1; n < 5; ++n) {
            s.samples.length[n] = uint16_t(1000 * n);
            s.samples.loop_start[n] = uint16_t(10 * n);
            s.samples.loop_length[n] = uint16_t(n);
        }
    }
};

}  // namespace

TEST_F(SoundBlasterEffects, AllFourSlotsAreServedInOneScan) {
    for (uint16_t k = 0; k < 4; ++k) s.effect_requests[k] = {uint16_t(k + 1), 47, EFFECT_PLAY};
    // Left over from an earlier sound on slot 1's channel. Without these values the zero checks
    // below would pass even if a play did not reset the position and the fraction.
    s.channels[9].position = 77;
    s.channels[9].fraction = 5;
    effect_request_scan(sound);
    for (uint16_t k = 0; k < 4; ++k) {
        const uint16_t c = uint16_t(8 + k);
        SCOPED_TRACE(c);
        EXPECT_EQ(s.effect_requests[k].command, 0);
        EXPECT_EQ(s.channels[c].instrument, k + 1);
        EXPECT_EQ(s.channels[c].volume, 63);
        EXPECT_EQ(s.channels[c].step, 214u);
        EXPECT_EQ(s.channels[c].length, 1000 * (k + 1));
        EXPECT_EQ(s.channels[c].loop_start, 10 * (k + 1));
        EXPECT_EQ(s.channels[c].loop_length, k + 1);
        EXPECT_EQ(s.channels[c].position, 0);
        EXPECT_EQ(s.channels[c].fraction, 0);
    }
}

// A play with sample 0 is how an effect is stopped: the instrument alone is cleared. The values
// set on channel 10 beforehand must survive, and the request still counts as taken.
TEST_F(SoundBlasterEffects, SampleZeroSilencesTheChannelAndKeepsTheRest) {
    s.channels[10].instrument = 3;
    s.channels[10].volume = 63;
    s.channels[10].position = 123;
    s.channels[10].step = 300;
    s.effect_requests[2] = {0, 47, EFFECT_PLAY};
    effect_request_scan(sound);
    EXPECT_EQ(s.effect_requests[2].command, 0);
    EXPECT_EQ(s.channels[10].instrument, 0);
    EXPECT_EQ(s.channels[10].position, 123);
    EXPECT_EQ(s.channels[10].step, 300u);
    EXPECT_EQ(s.channels[10].volume, 63);
}

// The request's sample field, 2 here, has no effect on a pitch change. Only the note counts: note
// 0 gives step 3233 on slot 3's channel, 11.
TEST_F(SoundBlasterEffects, SetPitchOnASilentChannelChangesOnlyTheStep) {
    s.channels[11].position = 9;
    s.effect_requests[3] = {2, 0, EFFECT_SET_PITCH};
    effect_request_scan(sound);
    EXPECT_EQ(s.effect_requests[3].command, 0);
    EXPECT_EQ(s.channels[11].step, 3233u);
    EXPECT_EQ(s.channels[11].instrument, 0) << "a channel that plays nothing stays silent";
    EXPECT_EQ(s.channels[11].position, 9);
}

TEST_F(SoundBlasterEffects, TheStepIsTheWholeTableEntry) {
    // An entry wider than 16 bits. Cut to 16 bits it would be 0x0150, a little over one byte per
    // interrupt instead of 769.
    s.note_step_table[12] = 0x0003'0150;
    s.effect_requests[1] = {1, 12, EFFECT_PLAY};
    effect_request_scan(sound);
    EXPECT_EQ(s.channels[9].step, 0x0003'0150u);
}

TEST_F(SoundBlasterEffects, OtherCommandValuesAreLeftAlone) {
    // The command counts as a whole word: 0x0100 has a zero low byte and 0x0101 a low byte of 1,
    // and neither may be judged by that byte alone.
    const uint16_t commands[] = {3, 0x0100, 0xFFFF, 0x0101};
    for (uint16_t k = 0; k < 4; ++k) s.effect_requests[k] = {1, 47, commands[k]};
    for (int i = 0; i < 3; ++i) effect_request_scan(sound);
    for (uint16_t k = 0; k < 4; ++k) {
        EXPECT_EQ(s.effect_requests[k].command, commands[k]);
        EXPECT_EQ(s.channels[8 + k].instrument, 0);
        EXPECT_EQ(s.channels[8 + k].step, STEP_NONE);
    }
}

TEST_F(SoundBlasterEffects, OnlyTheTwoCardsHaveABranch) {
    for (uint8_t device : {uint8_t(DEVICE_NONE), uint8_t(DEVICE_SILENT)}) {
        s.device_type = device;
        effect_play(sound, 8, 1, 47);
        effect_set_pitch(sound, 9, 47);
        EXPECT_EQ(s.channels[8].instrument, 0) << int(device);
        EXPECT_EQ(s.channels[9].step, STEP_NONE) << int(device);
    }
    EXPECT_TRUE(pc.accesses.empty());
}

TEST_F(SoundBlasterEffects, ANewPlayRestartsTheChannelFromTheStart) {
    s.effect_requests[0] = {1, 47, EFFECT_PLAY};
    effect_request_scan(sound);
    // The first sample is put in mid-play, so the zeros checked afterwards can only come from the
    // restart.
    s.channels[8].position = 500;
    s.channels[8].fraction = 90;
    s.effect_requests[0] = {2, 40, EFFECT_PLAY};
    effect_request_scan(sound);
    EXPECT_EQ(s.channels[8].instrument, 2);
    EXPECT_EQ(s.channels[8].length, 2000);
    EXPECT_EQ(s.channels[8].position, 0);
    EXPECT_EQ(s.channels[8].fraction, 0);
}

// --- The host's helper

TEST(RequestEffect, WritesTheSlotAndRefusesWhatTheHandlerCannotServe) {
    struct Case {
        const char* what;
        uint8_t device;
        uint16_t slot, sample, note, command;
        bool written;
    };
    // The accepted rows reach the limits: slot 3, sample 63, note 59 on the Sound Blaster and 96
    // on the UltraSound. The refused ones step just past them, with slot 4, sample 64, notes 60
    // and 97, and commands 0 and 3. The note limit depends on the device, so device_type has to be
    // set before a request is made.
    const Case cases[] = {
        {"play", DEVICE_SB, 3, 63, 59, EFFECT_PLAY, true},
        {"set pitch", DEVICE_GUS, 0, 0, 96, EFFECT_SET_PITCH, true},
        {"stop", DEVICE_SB, 1, 0, 0, EFFECT_PLAY, true},
        {"slot 4", DEVICE_SB, 4, 1, 47, EFFECT_PLAY, false},
        {"sample 64", DEVICE_SB, 0, 64, 47, EFFECT_PLAY, false},
        {"note 60 is no step after the conversion", DEVICE_SB, 0, 1, 60, EFFECT_PLAY, false},
        {"note 60 on the card", DEVICE_GUS, 0, 1, 60, EFFECT_PLAY, true},
        {"note 97", DEVICE_GUS, 0, 1, 97, EFFECT_SET_PITCH, false},
        {"command 0", DEVICE_SB, 0, 1, 47, 0, false},
        {"command 3", DEVICE_GUS, 0, 1, 47, 3, false},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, since a slot filled by one case would make the next request
        // for it fail as pending.
        SoundState s{};
        s.device_type = c.device;
        EXPECT_EQ(request_effect(s, c.slot, c.sample, c.note, c.command), c.written) << c.what;
        for (uint16_t k = 0; k < 4; ++k) {
            const EffectRequest& r = s.effect_requests[k];
            // All four slots are compared each time: a refused request must leave them zero, and
            // an accepted one may touch no slot but its own.
            const bool expected = c.written && k == c.slot;
            EXPECT_EQ(r.command, expected ? c.command : 0) << c.what << " slot " << k;
            EXPECT_EQ(r.sample, expected ? c.sample : 0) << c.what << " slot " << k;
            EXPECT_EQ(r.note, expected ? c.note : 0) << c.what << " slot " << k;
        }
    }
}

TEST(RequestEffect, APendingSlotIsNotOverwritten) {
    SoundState s{};
    s.device_type = DEVICE_SB;
    ASSERT_TRUE(request_effect(s, 2, 33, 47, EFFECT_PLAY));
    // Valid in itself, this request fails only because slot 2 still holds a command. Nothing of it
    // may leak into the slot.
    EXPECT_FALSE(request_effect(s, 2, 34, 20, EFFECT_SET_PITCH));
    EXPECT_EQ(s.effect_requests[2].sample, 33);
    EXPECT_EQ(s.effect_requests[2].note, 47);
    EXPECT_EQ(s.effect_requests[2].command, EFFECT_PLAY);
    s.effect_requests[2].command = 0;  // taken by the handler
    EXPECT_TRUE(request_effect(s, 2, 34, 20, EFFECT_SET_PITCH));
}

// --- Effects in the software mixer's handler

namespace {

// Base segment of the test samples. Slots lie 0x20 paragraphs, 512 bytes, apart, so the 200-byte
// samples cannot overlap: slot 40 is at 0x3500 and slot 41 at 0x3520.
constexpr uint16_t EFFECT_SEGMENT = 0x3000;

struct MixedEffects : SoundBlasterEffects {
    MixedEffects() {
        // Bit 7 clear on the DSP port is the card's answer that it can take the next byte, so a
        // write that waits for it goes through at once. Other ports read as 0xFF.
        pc.read_port = [](uint16_t port) { return uint8_t(port == DSP ? 0x7F : 0xFF); };
        s.channel_count = 4;
        s.channel_count_x2 = 8;
        s.song_length = 1;
        s.timing.row_length = 1200;
        s.timing.row_countdown = 1000;  // far from the next row
    }

    // Slot `number` holds 200 bytes of b.
    void constant_sample(uint16_t number, int8_t b) {
        const uint16_t segment = uint16_t(EFFECT_SEGMENT + number * 0x20);
        pc.fill_memory(segment, 0, uint8_t(b), 200);
        s.samples.segment[number] = segment;
        s.samples.length[number] = 200;
        s.samples.loop_start[number] = 0;
        s.samples.loop_length[number] = 0;
    }

    uint8_t written_sample() const { return last_direct_output(pc, DSP); }
};

}  // namespace

// Volume 63 scales by 63/64 and rounds down: 127 * 63 >> 6 is 125, and -128 becomes -126. The
// output is stored with 128 added, so silence is 128. The written byte comes to 127: the effects
// average 511 >> 2 = 127, then (128 + 127) >> 1.
TEST_F(MixedEffects, VolumeSixtyThreeTakesTheEdgeOffFullScale) {
    constant_sample(40, 127);
    constant_sample(41, -128);
    ASSERT_TRUE(request_effect(s, 0, 40, 47, EFFECT_PLAY));
    ASSERT_TRUE(request_effect(s, 1, 41, 47, EFFECT_PLAY));
    mixer_timer_isr(sound);
    EXPECT_EQ(s.channels[8].output, 125 + 128);
    EXPECT_EQ(s.channels[9].output, -126 + 128);
    EXPECT_EQ(s.channels[10].output, 128);
    // Four silent music channels give 128; the effects average (253 + 2 + 128 + 128) / 4.
    EXPECT_EQ(written_sample(), (128 + ((253 + 2 + 128 + 128) >> 2)) >> 1);
}

TEST_F(MixedEffects, EffectVolumeIsTheEffectChannelsLevel) {
    constant_sample(40, 127);
    // The level is a second scaling after the volume: 127 becomes 125 at volume 63, then 125 * 32
    // >> 6 = 62, which is 190 with the offset.
    s.effect_volume = 32;
    s.music_volume = 0;  // the music level plays no part
    ASSERT_TRUE(request_effect(s, 2, 40, 47, EFFECT_PLAY));
    mixer_timer_isr(sound);
    EXPECT_EQ(s.channels[10].output, ((125 * 32) >> 6) + 128);
}

TEST_F(MixedEffects, WithEffectsDisabledRequestsWaitAndNothingIsMixed) {
    constant_sample(40, 100);
    s.effects_enabled = 0;
    s.channels[11].instrument = 40;  // a channel left playing is not advanced either
    // One byte per interrupt: had the channel been advanced, its position would be 50 after the
    // loop, well inside the 200 bytes.
    s.channels[11].step = 0x100;
    s.channels[11].length = 200;
    ASSERT_TRUE(request_effect(s, 0, 40, 47, EFFECT_PLAY));
    for (int i = 0; i < 50; ++i) mixer_timer_isr(sound);
    EXPECT_EQ(s.effect_requests[0].command, EFFECT_PLAY);
    EXPECT_EQ(s.channels[8].instrument, 0);
    EXPECT_EQ(s.channels[11].position, 0);
    EXPECT_EQ(written_sample(), 128) << "the music alone";
}

TEST_F(MixedEffects, OnTheSilentDeviceRequestsWaitForever) {
    s.device_type = DEVICE_SILENT;
    constant_sample(40, 100);
    // The request is accepted on the silent device too, but no interrupt takes it there. The slot
    // stays pending, and a pending slot refuses further requests.
    ASSERT_TRUE(request_effect(s, 3, 40, 47, EFFECT_PLAY));
    for (int i = 0; i < 1000; ++i) mixer_timer_isr(sound);
    EXPECT_EQ(s.effect_requests[3].command, EFFECT_PLAY);
    EXPECT_EQ(s.channels[11].instrument, 0);
}

TEST_F(MixedEffects, EffectsPlayWithoutMusic) {
    constant_sample(40, 40);
    s.music_enabled = 0;
    ASSERT_TRUE(request_effect(s, 0, 40, 47, EFFECT_PLAY));
    mixer_timer_isr(sound);
    EXPECT_EQ(s.timing.row_countdown, 1000u) << "the sequencer rests";
    EXPECT_EQ(s.effect_requests[0].command, 0);
    // b = 40 at volume 63 gives 39; the effect average is written without halving.
    EXPECT_EQ(written_sample(), (39 + 128 + 3 * 128) >> 2);
    // Each interrupt adds 214 to an 8-bit fraction: after the first the channel is at position 0
    // with 214 over, and after the second 428 gives position 1 with 172 over.
    mixer_timer_isr(sound);
    EXPECT_EQ(s.channels[8].position, 1)
        << "0.836 of a byte per interrupt: the second one moves on";
}

TEST_F(MixedEffects, AnEffectWithoutLoopStopsAtItsEnd) {
    constant_sample(40, 60);
    // The memory behind the third byte still holds 60, so running past the end would give an
    // output of 187 instead of the 128 checked below.
    s.samples.length[40] = 3;
    s.note_step_table[0] = 0x100;  // one byte per interrupt
    ASSERT_TRUE(request_effect(s, 1, 40, 0, EFFECT_PLAY));
    for (int i = 0; i < 3; ++i) mixer_timer_isr(sound);
    EXPECT_EQ(s.channels[9].instrument, 0) << "the position reached the length";
    mixer_timer_isr(sound);
    EXPECT_EQ(s.channels[9].output, 128);
}

// --- The UltraSound branch

namespace {

constexpr uint16_t BASE = 0x240;

struct GusEffectChannels : ::testing::Test {
    FakePc pc;
    SoundContext sound{pc};
    SoundState& s = sound.state;

    GusEffectChannels() {
        set_gus_ports(s, BASE);
        s.device_type = DEVICE_GUS;
        // Slot 33 loops from 100 for 300 bytes; slot 34 plays 700 bytes once.
        s.gus_samples.start[33] = 20'000;
        s.gus_samples.loop_start[33] = 20'100;
        s.gus_samples.end[33] = 20'400;
        s.samples.loop_length[33] = 300;
        s.gus_samples.start[34] = 50'000;
        s.gus_samples.loop_start[34] = 50'000;
        s.gus_samples.end[34] = 50'700;
    }

    Ops ops() const { return gf1_operations(pc.accesses, BASE); }
};

}  // namespace

TEST_F(GusEffectChannels, PlayFollowsTheCardsNoteStartOrder) {
    s.voice_pan[9] = 3;
    s.effect_volume = 40;  // volume 63 + 40: entry 103
    s.effect_requests[1] = {33, 30, EFFECT_PLAY};
    effect_request_scan(sound);
    // The card takes an address as a high part, address >> 7, and a low part, (address & 0x7F) <<
    // 9. The start 20,000 is 156 * 128 + 32, hence 009C and 4000; the loop start 20,100 gives 009D
    // and 0800, the end 20,400 gives 009F and 6000. The voice is silent and stopped while its
    // addresses change, and it gets its level last.
    const Ops expected = {
        "voice 9", "0C=03",                                   // pan
        "voice 9", "09=1500",                                 // silent, on the music level
        "voice 9", "00=01",   "delay",   "voice 9", "00=01",  // stopped
        "voice 9", "01=0226",                                 // note 30: 550
        "voice 9", "0A=009C", "0B=4000", "02=009D", "03=0800", "04=009F",
        "05=6000", "voice 9", "00=08",   "delay",   "voice 9", "00=08",  // to the loop end, looping
        "voice 9", "09=E400",                                            // 63 on the effect level
    };
    EXPECT_EQ(ops(), expected);
    EXPECT_EQ(s.effect_requests[1].command, 0);
}

TEST_F(GusEffectChannels, ControlFollowsTheSample) {
    struct Case {
        uint16_t sample;
        std::string control;
    };
    // 08 runs the voice with a loop, 00 runs it once, and 01 keeps it stopped.
    for (const Case& c : {Case{33, "08"}, Case{34, "00"}, Case{0, "01"}}) {
        pc.clear_log();
        effect_play(sound, 10, c.sample, 47);
        const Ops got = ops();
        // Guards the iterator arithmetic below. The last six entries are the control value written
        // twice, with a delay and a voice select between, then the select and write of the volume.
        ASSERT_GE(got.size(), 6u);
        EXPECT_EQ((Ops(got.end() - 6, got.end() - 2)),
                  (Ops{"00=" + c.control, "delay", "voice 10", "00=" + c.control}))
            << "sample " << c.sample;
        EXPECT_EQ(got.back(), "09=EEF8") << "volume 63 at effect level 64";
    }
}

TEST_F(GusEffectChannels, SampleZeroLeavesTheVoiceStopped) {
    s.effect_requests[0] = {0, 47, EFFECT_PLAY};
    effect_request_scan(sound);
    const Ops got = ops();
    // Control is written twice each time: two writes stop the voice before it is set up, and two
    // more give it control 01 for sample 0.
    EXPECT_EQ(std::count(got.begin(), got.end(), "00=01"), 4) << "stopped, and stopped again";
    EXPECT_EQ(std::count(got.begin(), got.end(), "00=00"), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "00=08"), 0);
}

TEST_F(GusEffectChannels, SetPitchOnAStoppedVoiceWritesPanAndFrequency) {
    // A pitch change sends the pan again but writes no volume, address or control, so a stopped
    // voice stays stopped. Note 30 is frequency 550, 0x0226.
    s.effect_requests[3] = {0, 30, EFFECT_SET_PITCH};
    effect_request_scan(sound);
    EXPECT_EQ(ops(), (Ops{"voice 11", "0C=08", "voice 11", "01=0226"}));
    EXPECT_EQ(s.effect_requests[3].command, 0);
}

TEST_F(GusEffectChannels, AllFourSlotsInOneScanSlotZeroFirst) {
    // Filled from slot 3 down, so the order in which requests were made cannot explain the order
    // of the voices.
    for (uint16_t k = 0; k < 4; ++k) s.effect_requests[3 - k] = {34, 47, EFFECT_PLAY};
    effect_request_scan(sound);
    std::vector<std::string> voices;
    // A play selects its voice nine times, so repeated selects are folded into one. Were two plays
    // interleaved, a voice would appear twice and the list would be longer than four.
    for (const std::string& op : ops())
        if (op.rfind("voice ", 0) == 0 && (voices.empty() || voices.back() != op))
            voices.push_back(op);
    EXPECT_EQ(voices, (Ops{"voice 8", "voice 9", "voice 10", "voice 11"}));
    for (const EffectRequest& r : s.effect_requests) EXPECT_EQ(r.command, 0);
}

TEST_F(GusEffectChannels, APlayRequestIsTakenOnceAndNotAlsoAsAPitchChange) {
    s.effect_requests[2] = {34, 47, EFFECT_PLAY};
    effect_request_scan(sound);
    const Ops got = ops();
    // Note 47 is frequency 206, 0x00CE. A second write of it would mean that the same request had
    // also run through the pitch branch.
    EXPECT_EQ(std::count(got.begin(), got.end(), "01=00CE"), 1);
    pc.clear_log();
    effect_request_scan(sound);
    EXPECT_TRUE(pc.accesses.empty()) << "nothing pending any more";
}

TEST_F(GusEffectChannels, UnknownCommandsTouchNoRegister) {
    s.effect_requests[0] = {34, 47, 3};
    s.effect_requests[2] = {34, 47, 0x8001};
    effect_request_scan(sound);
    EXPECT_TRUE(pc.accesses.empty());
    EXPECT_EQ(s.effect_requests[0].command, 3);
    EXPECT_EQ(s.effect_requests[2].command, 0x8001);
}

// An effect started by the GUS handler with the music switched off, read back from the card.
class GusEffectsWithoutMusic : public GusReplayTest {};

TEST_F(GusEffectsWithoutMusic, TheHandlerStartsTheEffectAndTheSongRests) {
    s.music_enabled = 0;
    const uint32_t countdown = s.timing.row_countdown;
    ASSERT_TRUE(request_effect(s, 0, LOOPED, NOTE, EFFECT_PLAY));
    gus_timer_isr(sound);
    EXPECT_EQ(s.timing.row_countdown, countdown);
    EXPECT_EQ(s.effect_requests[0].command, 0);
    EXPECT_EQ(frequency(8), 206);
    // The card keeps the volume in the upper 12 bits, so the low four are masked off: 0xEEF8
    // compares as 0xEEF0.
    EXPECT_EQ(volume_register(8) & 0xFFF0, 0xEEF0) << "volume 63 at effect level 64";
    EXPECT_EQ(loop_start(8), s.gus_samples.loop_start[LOOPED]);
    EXPECT_EQ(end(8), s.gus_samples.end[LOOPED]) << "a looping voice ends at the loop end";
    // Bit 0 is the stopped flag and bit 3 the loop enable; only these two matter here.
    EXPECT_EQ(control(8) & 0x09, 0x08) << "running, looping";
    EXPECT_EQ(pan(8), 8);
}
