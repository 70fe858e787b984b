// What the GF1 makes: its rate, pitch, loops and ends, volume and pan, the mix.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/gf1_rig.h"

namespace {

constexpr int16_t FULL_SCALE_64 = 16384;  // a sample byte of 64 as the chip's 16-bit value

int16_t left(const std::vector<int16_t>& samples, size_t frame) {
    return samples[2 * frame];
}
int16_t right(const std::vector<int16_t>& samples, size_t frame) {
    return samples[2 * frame + 1];
}

// A looping voice on `length` bytes of `value` at 0x1000: a held level.
Gf1Rig::Voice held_level(Gf1Rig& rig, int8_t value, uint32_t length = 64) {
    rig.poke_bytes(0x1000, std::vector<int8_t>(length + 1, value));
    Gf1Rig::Voice v;
    v.start = v.loop_start = 0x1000;
    v.end = 0x1000 + length;
    v.loop = true;
    return v;
}

TEST(Gf1Output, FramesComeAtSixHundredSeventeenThousandFourHundredOverVoices) {
    const struct {
        uint8_t active_voices;
        uint32_t seconds;
        size_t frames;
    } cases[] = {{0xCD, 1, 44'100}, {0xCE, 1, 41'160}, {0xDF, 4, 77'175}, {0xCE, 10, 411'600}};
    for (const auto& c : cases) {
        Gf1Rig rig;
        rig.write8(0x0E, c.active_voices);
        rig.clock.set(c.seconds * TIME_UNITS_PER_SECOND);
        std::vector<SoundBlock> blocks = rig.card.collect();
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].frames(), c.frames) << int(c.active_voices);
        EXPECT_EQ(blocks[0].format, Gf1::format((c.active_voices & 0x1F) + 1u));
        EXPECT_EQ(blocks[0].start, gf1_frame_time(1, (c.active_voices & 0x1F) + 1u));
    }
}

TEST(Gf1Output, AChangeOfVoiceCountStartsARunAtTheNewRate) {
    Gf1Rig rig;
    rig.write8(0x0E, 0xCD);
    rig.clock.set(TIME_UNITS_PER_SECOND);
    rig.write8(0x0E, 0xCE);
    rig.clock.set(2 * TIME_UNITS_PER_SECOND);
    std::vector<SoundBlock> blocks = rig.card.collect();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].format.rate.whole_hz(), 44'100u);
    EXPECT_EQ(blocks[0].frames(), 44'100u);
    EXPECT_EQ(blocks[1].format.rate.whole_hz(), 41'160u);
    EXPECT_EQ(blocks[1].frames(), 41'160u);
    EXPECT_EQ(blocks[1].start, TIME_UNITS_PER_SECOND + gf1_frame_time(1, 15));
}

// Bit 0 of the frequency control is not used: 206 and 207 both step 103/512 byte a frame,
// 8,280.234375 bytes a second with 15 voices.
TEST(Gf1Output, FrequencyControlSetsTheStepPerFrame) {
    for (uint16_t fc : {uint16_t(206), uint16_t(207)}) {
        Gf1Rig rig;
        rig.start_up();
        Gf1Rig::Voice v;
        v.end = 0xFFFFF;
        v.frequency = fc;
        rig.start_voice(0, v);
        rig.run_to_frame(41'160);
        EXPECT_EQ(rig.position(), 103u * 41'160u) << fc;  // 8,280.234375 x 512
    }
}

// A 32-byte square wave looped: its pitch is the byte rate over 32.
TEST(Gf1Output, ALoopedWavePlaysAtTheExpectedPitch) {
    const struct {
        uint16_t frequency;
        int rising_edges;  // in one second
    } cases[] = {{512, 643}, {1024, 1286}, {2048, 2572}};
    for (const auto& c : cases) {
        Gf1Rig rig;
        rig.start_up();
        std::vector<int8_t> wave;
        for (int k = 0; k <= 32; ++k) wave.push_back(k % 32 < 16 ? 64 : -64);
        rig.poke_bytes(0x100, wave);
        Gf1Rig::Voice v;
        v.start = v.loop_start = 0x100;
        v.end = 0x120;
        v.loop = true;
        v.frequency = c.frequency;
        rig.start_voice(0, v);
        std::vector<int16_t> out = rig.run_to_frame(41'160);
        int edges = 0;
        for (size_t i = 1; i < out.size() / 2; ++i) {
            edges += left(out, i - 1) < 0 && left(out, i) >= 0;
        }
        EXPECT_EQ(edges, c.rising_edges) << c.frequency;
    }
}

// In 1/512 byte: loop 0x1000..0x2000, step 0x180, position 0x40 before the end. The next
// position passes the end by 0x140, and the voice goes on 0x140 after the loop start.
TEST(Gf1Output, ALoopCarriesTheOvershootPastTheLoopStart) {
    Gf1Rig rig;
    rig.start_up();
    rig.select_voice(3);
    rig.write16(0x01, 0x0300);
    rig.set_position(0x02, 0x1000);
    rig.set_position(0x04, 0x2000);
    rig.set_position(0x0A, 0x2000 - 0x40);
    rig.write8(0x00, 0x08);
    rig.run_to_frame(1);
    EXPECT_EQ(rig.position(), 0x1000u + 0x140u);
}

// The end test is strict: a one-shot from S to E = S + 10 at one byte a frame plays the eleven
// bytes S..E, then stops with bit 0 set and rests at E.
TEST(Gf1Output, AOneShotVoicePlaysThroughItsEndAddressThenStopsThere) {
    Gf1Rig rig;
    rig.start_up();
    rig.poke_bytes(0x200, std::vector<int8_t>(40, 64));
    Gf1Rig::Voice v;
    v.start = 0x200;
    v.end = 0x200 + 10;
    rig.start_voice(0, v);
    std::vector<int16_t> out = rig.run_to_frame(20);
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(left(out, i), 16352) << "frame " << i;
    for (size_t i = 11; i < 20; ++i) EXPECT_EQ(left(out, i), 0) << "frame " << i;
    EXPECT_EQ(rig.read8(0x80), 0x01);
    EXPECT_EQ(rig.position(), (0x200u + 10u) << 9);
}

TEST(Gf1Output, StopHoldsTheVoiceAndAStartGoesOnFromThere) {
    Gf1Rig rig;
    rig.start_up();
    Gf1Rig::Voice v = held_level(rig, 64, 200);
    rig.start_voice(0, v);
    rig.run_to_frame(10);
    rig.write8(0x00, 0x02);
    std::vector<int16_t> held = rig.run_to_frame(20);
    EXPECT_EQ(rig.position(), (0x1000u + 10u) << 9);
    EXPECT_EQ(held, std::vector<int16_t>(20, 0));  // a stopped voice is silent
    EXPECT_EQ(rig.read8(0x80), 0x02);
    rig.write8(0x00, 0x08);
    rig.run_to_frame(25);
    EXPECT_EQ(rig.position(), (0x1000u + 15u) << 9);
}

TEST(Gf1Output, VolumeIsLogarithmicSixDecibelsAnExponentStep) {
    const struct {
        uint16_t volume;
        double gain;
    } cases[] = {
        {0xFFF0, 0.9980}, {0xF800, 0.7500}, {0xF000, 0.5000}, {0xE000, 0.2500}, {0x8000, 0.00391}};
    for (const auto& c : cases) {
        Gf1Rig rig;
        rig.start_up();
        Gf1Rig::Voice v = held_level(rig, 64);
        v.volume = c.volume;
        rig.start_voice(0, v);
        std::vector<int16_t> out = rig.run_to_frame(8);
        EXPECT_NEAR(left(out, 7), FULL_SCALE_64 * c.gain, 1.0) << std::hex << c.volume;
        EXPECT_EQ(right(out, 7), 0);
    }
}

TEST(Gf1Output, PanFollowsTheChipsAttenuationTable) {
    const struct {
        uint8_t pan;
        double left;
        double right;
    } cases[] = {{0, 0.998, 0}, {7, 0.5605, 0.4990}, {8, 0.4990, 0.5605}, {15, 0, 0.998}};
    for (const auto& c : cases) {
        Gf1Rig rig;
        rig.start_up();
        Gf1Rig::Voice v = held_level(rig, 64);
        v.pan = c.pan;
        rig.start_voice(0, v);
        std::vector<int16_t> out = rig.run_to_frame(4);
        EXPECT_NEAR(left(out, 3), FULL_SCALE_64 * c.left, 2.0) << int(c.pan);
        EXPECT_NEAR(right(out, 3), FULL_SCALE_64 * c.right, 2.0) << int(c.pan);
    }
}

// The sound system's silence floor, at the pan it gives every voice, with full-scale data.
TEST(Gf1Output, TheVolumeFloorIsSilentAtTheCentrePans) {
    for (uint8_t pan : {uint8_t(7), uint8_t(8)}) {
        Gf1Rig rig;
        rig.start_up();
        std::vector<int8_t> loud;
        for (int k = 0; k < 65; ++k) loud.push_back(k % 2 ? 127 : -128);
        rig.poke_bytes(0x1000, loud);
        Gf1Rig::Voice v;
        v.start = v.loop_start = 0x1000;
        v.end = 0x1040;
        v.loop = true;
        v.frequency = 1000;
        v.volume = 0x1500;
        v.pan = pan;
        rig.start_voice(0, v);
        EXPECT_EQ(rig.run_to_frame(1000), std::vector<int16_t>(2000, 0)) << int(pan);
    }
}

// Volume 0x1000 hard left: gain 512 / 2^24, so -128 (-32,768) comes out as -1 and +127 as 0.
TEST(Gf1Output, TheQuietestLevelThatCanSoundStillSounds) {
    for (int8_t level : {int8_t(-128), int8_t(127)}) {
        Gf1Rig rig;
        rig.start_up();
        Gf1Rig::Voice v = held_level(rig, level);
        v.volume = 0x1000;
        rig.start_voice(0, v);
        std::vector<int16_t> out = rig.run_to_frame(4);
        EXPECT_EQ(left(out, 3), level < 0 ? -1 : 0);
    }
}

// The largest samples at each of the 4,096 volumes: s x (256 + m) x 2^(e - 24), rounded toward
// zero, with nothing lost at the biggest products.
TEST(Gf1Output, EveryVolumeScalesFullScaleSamplesRoundingTowardZero) {
    for (int8_t level : {int8_t(-128), int8_t(127)}) {
        Gf1Rig rig;
        rig.start_up();
        rig.start_voice(0, held_level(rig, level));
        rig.run_to_frame(1);
        for (int32_t volume = 0; volume < 4096; ++volume) {
            rig.select_voice(0);
            rig.write16(0x09, uint16_t(volume << 4));
            const std::vector<int16_t> out = rig.run_to_frame(uint64_t(volume) + 2);
            const int64_t gain = int64_t(256 + (volume & 0xFF)) << (volume >> 8);
            const auto expected = int16_t(level * 256 * gain / (int64_t(1) << 24));
            ASSERT_EQ(left(out, out.size() / 2 - 1), expected) << int(level) << " " << volume;
        }
    }
}

TEST(Gf1Output, FifteenLoudVoicesClipTo16Bits) {
    for (int8_t level : {int8_t(127), int8_t(-128)}) {
        Gf1Rig rig;
        rig.start_up();
        Gf1Rig::Voice v = held_level(rig, level);
        for (uint8_t voice = 0; voice < 15; ++voice) rig.start_voice(voice, v);
        std::vector<int16_t> out = rig.run_to_frame(4);
        EXPECT_EQ(left(out, 3), level > 0 ? 32767 : -32768);
        EXPECT_EQ(right(out, 3), 0);
    }
}

TEST(Gf1Output, InterpolatesLinearlyBetweenTheByteAndTheNext) {
    Gf1Rig rig;
    rig.start_up();
    rig.poke_bytes(0x300, {0, 64, 64, 64});
    Gf1Rig::Voice v;
    v.start = 0x300;
    v.end = 0x303;
    v.frequency = 512;  // half a byte a frame
    rig.start_voice(0, v);
    std::vector<int16_t> out = rig.run_to_frame(3);
    EXPECT_EQ(left(out, 0), 0);
    EXPECT_NEAR(left(out, 1), FULL_SCALE_64 * 0.998 / 2, 1.0);
    EXPECT_NEAR(left(out, 2), FULL_SCALE_64 * 0.998, 1.0);
}

// The byte after the top of memory is the one at address 0.
TEST(Gf1Output, InterpolationAtTheTopOfMemoryReadsAddressZero) {
    Gf1Rig rig;
    rig.start_up();
    rig.poke(0xFFFFF, 0);
    rig.poke(0, 64);
    rig.select_voice(0);
    rig.write16(0x01, 512);  // half a byte a frame
    rig.set_position(0x0A, 0xFFFFFu << 9);
    rig.set_position(0x04, 0xFFFFFu << 9 | 0x100);  // the end half a byte further on
    rig.write8(0x0C, 0);
    rig.write16(0x09, 0xFFF0);
    rig.write8(0x00, 0);
    std::vector<int16_t> out = rig.run_to_frame(2);
    EXPECT_EQ(left(out, 0), 0);
    EXPECT_NEAR(left(out, 1), FULL_SCALE_64 * 0.998 / 2, 1.0);
}

TEST(Gf1Output, ARegisterWriteTakesEffectFromTheNextFrame) {
    Gf1Rig rig;
    rig.start_up();
    rig.start_voice(0, held_level(rig, 64));
    rig.clock.set(gf1_frame_time(10, 15) + 1);
    rig.select_voice(0);
    rig.write16(0x09, 0x0000);
    std::vector<int16_t> out = rig.run_to_frame(20);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(left(out, i), 16352) << "frame " << i;
    for (size_t i = 10; i < 20; ++i) EXPECT_EQ(left(out, i), 0) << "frame " << i;
}

// Frames are made lazily, but memory that a running voice reads is rendered up to before it
// changes; memory written while every voice rests is heard as it stands once one starts.
TEST(Gf1Output, AMemoryWriteTakesEffectFromTheNextFrame) {
    Gf1Rig rig;
    rig.start_up();
    rig.poke_bytes(0x2000, std::vector<int8_t>(65, 32));  // before any voice runs
    rig.start_voice(0, held_level(rig, 64));
    rig.clock.set(gf1_frame_time(10, 15) + 1);
    rig.poke_bytes(0x1000, std::vector<int8_t>(65, 0));
    rig.clock.set(gf1_frame_time(20, 15) + 1);
    Gf1Rig::Voice quieter;
    quieter.start = quieter.loop_start = 0x2000;
    quieter.end = 0x2040;
    quieter.loop = true;
    rig.start_voice(1, quieter);
    std::vector<int16_t> out = rig.run_to_frame(30);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(left(out, i), 16352) << "frame " << i;
    for (size_t i = 10; i < 20; ++i) EXPECT_EQ(left(out, i), 0) << "frame " << i;
    for (size_t i = 20; i < 30; ++i) EXPECT_EQ(left(out, i), 8176) << "frame " << i;
}

TEST(Gf1Output, WithTheDacOffVoicesRunButNothingIsHeard) {
    Gf1Rig rig;
    rig.write8(0x4C, 0);
    rig.write8(0x4C, 1);
    rig.write8(0x0E, 0xCE);
    Gf1Rig::Voice v = held_level(rig, 64, 200);
    rig.start_voice(0, v);
    EXPECT_EQ(rig.run_to_frame(10), std::vector<int16_t>(20, 0));
    EXPECT_EQ(rig.position(), (0x1000u + 10u) << 9);
}

TEST(Gf1Output, VoicesBeyondTheActiveCountNeitherMoveNorSound) {
    Gf1Rig rig;
    rig.start_up(15);
    Gf1Rig::Voice v = held_level(rig, 64, 200);
    rig.start_voice(20, v);
    EXPECT_EQ(rig.run_to_frame(10), std::vector<int16_t>(20, 0));
    EXPECT_EQ(rig.position(), 0x1000u << 9);
}

TEST(Gf1Output, AnUncollectedStreamIsDroppedAndCounted) {
    Gf1Rig rig;
    rig.write8(0x0E, 0xCE);
    rig.clock.set(200 * TIME_UNITS_PER_SECOND);
    size_t kept = 0;
    for (const SoundBlock& block : rig.card.collect()) kept += block.frames();
    EXPECT_GT(rig.card.frames_dropped(), 0u);
    EXPECT_EQ(kept + rig.card.frames_dropped(), 200u * 41'160u);
}

}  // namespace
