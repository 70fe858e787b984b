#include "sound/drivers/effect_channels.h"

#include <gtest/gtest.h>

#include "tests/support/fake_pc.h"

namespace {

struct EffectChannelsTest : ::testing::Test {
    FakePc pc;
    SoundContext sound{pc};
    SoundState& s = sound.state;

    EffectChannelsTest() {
        s.device_type = DEVICE_SB;
        for (uint32_t& step : s.note_step_table) step <<= 8;  // as the first start leaves it
        for (int i = 0; i < 60; ++i) s.note_step_table[i] /= 10'000;
        for (uint16_t n = 1; n < 5; ++n) {
            s.sample_length[n] = uint16_t(1000 * n);
            s.sample_loop_start[n] = uint16_t(10 * n);
            s.sample_loop_length[n] = uint16_t(n);
        }
    }
};

TEST_F(EffectChannelsTest, AllFourSlotsAreServedInOneScan) {
    for (uint16_t k = 0; k < 4; ++k) s.effect_requests[k] = {uint16_t(k + 1), 47, EFFECT_PLAY};
    s.position[9] = 77;
    s.fraction[9] = 5;
    effect_request_scan(sound);
    for (uint16_t k = 0; k < 4; ++k) {
        const uint16_t c = uint16_t(8 + k);
        SCOPED_TRACE(c);
        EXPECT_EQ(s.effect_requests[k].command, 0);
        EXPECT_EQ(s.instrument[c], k + 1);
        EXPECT_EQ(s.volume[c], 63);
        EXPECT_EQ(s.step[c], 214u);
        EXPECT_EQ(s.length[c], 1000 * (k + 1));
        EXPECT_EQ(s.loop_start[c], 10 * (k + 1));
        EXPECT_EQ(s.loop_length[c], k + 1);
        EXPECT_EQ(s.position[c], 0);
        EXPECT_EQ(s.fraction[c], 0);
    }
}

TEST_F(EffectChannelsTest, SampleZeroSilencesTheChannelAndKeepsTheRest) {
    s.instrument[10] = 3;
    s.volume[10] = 63;
    s.position[10] = 123;
    s.step[10] = 300;
    s.effect_requests[2] = {0, 47, EFFECT_PLAY};
    effect_request_scan(sound);
    EXPECT_EQ(s.instrument[10], 0);
    EXPECT_EQ(s.position[10], 123);
    EXPECT_EQ(s.step[10], 300u);
    EXPECT_EQ(s.volume[10], 63);
}

TEST_F(EffectChannelsTest, SetPitchChangesOnlyTheStep) {
    s.position[11] = 9;
    s.effect_requests[3] = {2, 0, EFFECT_SET_PITCH};
    effect_request_scan(sound);
    EXPECT_EQ(s.effect_requests[3].command, 0);
    EXPECT_EQ(s.step[11], 3233u);
    EXPECT_EQ(s.instrument[11], 0) << "a channel that plays nothing stays silent";
    EXPECT_EQ(s.position[11], 9);
}

TEST_F(EffectChannelsTest, OtherCommandValuesAreLeftAlone) {
    s.effect_requests[0] = {1, 47, 3};
    s.effect_requests[1] = {1, 47, 0xFFFF};
    effect_request_scan(sound);
    EXPECT_EQ(s.effect_requests[0].command, 3);
    EXPECT_EQ(s.effect_requests[1].command, 0xFFFF);
    EXPECT_EQ(s.instrument[8], 0);
    EXPECT_EQ(s.instrument[9], 0);
}

TEST_F(EffectChannelsTest, HighNotesPlayAtTheirOwnPitch) {
    s.effect_requests[0] = {1, 60, EFFECT_PLAY};
    effect_request_scan(sound);
    EXPECT_EQ(s.step[8], 101u);
}

}  // namespace
