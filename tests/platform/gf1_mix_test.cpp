// The GF1's ways of mixing a stretch of a voice and of clipping the sums: the plain ones against
// numbers worked by hand, and the AVX2 and AVX-512 ones against the plain ones, sum for sum and
// frame for frame, over tables of stretches and of frame counts.
#include "platform/gf1_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/gf1_registers.h"
#include "platform/gf1_voice.h"

namespace {

constexpr uint32_t MEMORY_BYTES = gf1::DRAM_SIZE + 1 + MIX_READ_SLACK;

uint32_t at(uint32_t address, uint32_t weight = 0) {
    return address << gf1::FRACTION_BITS | weight << 1;
}

TEST(Gf1MixPlain, InterpolatesScalesAndRoundsTowardZero) {
    std::vector<uint8_t> memory(MEMORY_BYTES, 0);
    memory[100] = 0x10;  // 16
    memory[101] = 0xF0;  // -16
    memory[200] = 0xFF;  // -1, then 0
    // 16 x 256 + (-16 - 16) x 64 = 2048, at gains 2^23 and 3 x 2^20: 1024 and 384.
    // -1 x 256 + (0 + 1) x 0 = -256; at 3 x 2^15, -256 x 3 / 512 = -1.5 goes to -1.
    struct Case {
        uint32_t position;
        int32_t gain_left, gain_right;
        int32_t left, right;
    } cases[] = {
        {at(100, 64), 1 << 23, 3 << 20, 1024, 384},
        {at(200), 3 << 15, 1 << 16, -1, -1},
        {at(100, 64), 0, 1 << 24, 0, 2048},
    };
    for (const Case& c : cases) {
        int32_t left = 7, right = -7;
        gf1_mix_plain({memory.data(), c.position, 0, 1, c.gain_left, c.gain_right}, &left, &right,
                      false);
        EXPECT_EQ(left, 7 + c.left) << c.position;
        EXPECT_EQ(right, -7 + c.right) << c.position;
        gf1_mix_plain({memory.data(), c.position, 0, 1, c.gain_left, c.gain_right}, &left, &right,
                      true);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

TEST(Gf1MixPlain, StepsThroughTheStretch) {
    std::vector<uint8_t> memory(MEMORY_BYTES, 0);
    memory[0] = 0;
    memory[1] = 4;
    memory[2] = 8;
    // Half a byte a frame from byte 0: s = 0, 512, 1024, 1536, at gain 2^24 as they are.
    int32_t left[4] = {}, right[4] = {};
    gf1_mix_plain({memory.data(), at(0), 256, 4, 1 << 24, 1 << 23}, left, right, true);
    EXPECT_EQ(std::vector<int32_t>(left, left + 4), (std::vector<int32_t>{0, 512, 1024, 1536}));
    EXPECT_EQ(std::vector<int32_t>(right, right + 4), (std::vector<int32_t>{0, 256, 512, 768}));
}

// `way` against the plain way, over every kind of stretch.
void expect_the_plain_sums(Gf1MixStretch way) {
    std::mt19937 random(18);
    std::vector<uint8_t> memory(MEMORY_BYTES, 0);
    for (uint32_t a = 0; a < gf1::DRAM_SIZE; ++a) memory[a] = uint8_t(random());
    memory[gf1::DRAM_SIZE] = memory[0];

    // Steps around the points where eight frames stop fitting one 16-byte load (1024) and
    // sixteen one 64-byte load (2048), still and very fast voices; counts around whole steps of
    // eight and sixteen; the top of memory.
    const uint32_t steps[] = {0, 1, 104, 511, 1023, 1024, 1025, 2047, 2048, 2049, 9000, 32767};
    const uint32_t counts[] = {1, 3, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 100, MAX_RENDER_FRAMES};
    const int32_t gains[] = {0, 1 << 9, gf1_gain(0x0A00), gf1_gain(4095)};
    for (const uint32_t step : steps) {
        for (const uint32_t count : counts) {
            const uint32_t span = (count - 1) * step;
            // From the start of memory, from random places with any fraction and with the
            // largest (the eight frames then reach furthest), and ending at the last address.
            const uint32_t last = gf1::POSITION_MASK - span;
            const uint32_t anywhere = uint32_t(random()) % (last + 1);
            const uint32_t starts[] = {0, 511, anywhere, std::min(anywhere | 511, last), last};
            for (const uint32_t start : starts) {
                const Gf1Stretch stretch{
                    memory.data(), start, step, count, gains[random() % 4], gains[random() % 4]};
                for (const bool overwrite : {false, true}) {
                    std::vector<int32_t> plain_l(count + 8), plain_r(count + 8);
                    for (int32_t& v : plain_l) v = int32_t(random() % 20001) - 10000;
                    for (int32_t& v : plain_r) v = int32_t(random() % 20001) - 10000;
                    std::vector<int32_t> way_l = plain_l, way_r = plain_r;
                    gf1_mix_plain(stretch, plain_l.data(), plain_r.data(), overwrite);
                    way(stretch, way_l.data(), way_r.data(), overwrite);
                    ASSERT_EQ(way_l, plain_l) << "step " << step << ", " << count << " frames from "
                                              << start << ", " << overwrite;
                    ASSERT_EQ(way_r, plain_r)
                        << "step " << step << ", " << count << " frames from " << start;
                }
            }
        }
    }
}

TEST(Gf1MixAvx2, GivesThePlainSumsForEveryKindOfStretch) {
    if (!gf1_mix_avx2_available()) GTEST_SKIP() << "this processor has no AVX2";
    expect_the_plain_sums(&gf1_mix_avx2);
}

TEST(Gf1MixAvx512, GivesThePlainSumsForEveryKindOfStretch) {
    if (!gf1_mix_avx512_available()) GTEST_SKIP() << "this processor has no AVX-512 (VBMI)";
    expect_the_plain_sums(&gf1_mix_avx512);
}

TEST(Gf1ClipPlain, SaturatesEachChannelAndInterleaves) {
    // Five frames: the four-at-a-time part and the one after it both clip.
    const int32_t left[] = {0, 32767, 32768, -32768, -40000};
    const int32_t right[] = {-1, -32769, 1 << 30, 5, 70000};
    int16_t out[12];
    std::fill(std::begin(out), std::end(out), int16_t(0x5555));
    gf1_clip_plain(left, right, out, 5);
    const std::vector<int16_t> wanted = {0,      -1, 32767,  -32768, 32767,  32767,
                                         -32768, 5,  -32768, 32767,  0x5555, 0x5555};
    EXPECT_EQ(std::vector<int16_t>(std::begin(out), std::end(out)), wanted);
}

TEST(Gf1ClipAvx2, GivesThePlainFramesForEveryCount) {
    if (!gf1_mix_avx2_available()) GTEST_SKIP() << "this processor has no AVX2";
    std::mt19937 random(41160);
    // Sums around the limits and far past them, as fifteen loud voices make.
    const auto sum = [&] {
        const int32_t near[] = {32767, 32768, -32768, -32769, 0, -1};
        return random() % 4 == 0 ? near[random() % 6] : int32_t(random() % 2000001) - 1000000;
    };
    for (const uint32_t frames : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 100u, MAX_RENDER_FRAMES}) {
        std::vector<int32_t> left(frames), right(frames);
        for (uint32_t i = 0; i < frames; ++i) {
            left[i] = sum();
            right[i] = sum();
        }
        // One frame more than asked for, which neither way may touch.
        std::vector<int16_t> plain(2 * frames + 2, 0x5555), avx(2 * frames + 2, 0x5555);
        gf1_clip_plain(left.data(), right.data(), plain.data(), frames);
        gf1_clip_avx2(left.data(), right.data(), avx.data(), frames);
        ASSERT_EQ(avx, plain) << frames << " frames";
    }
}

}  // namespace
