// Samples on the emulated GF1 as the loader lays them out in card memory and a note starts
// them: a loop's period is exactly its length, the wrap is seamless, a sample that plays once
// ends on its last byte, and what lies after a sample in card memory never changes its sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>
#include <vector>

#include "sound/core/detection.h"
#include "sound/core/sound.h"
#include "sound/hardware/gus_card.h"
#include "sound/replay/play_row.h"
#include "tests/support/gf1_pc.h"
#include "tests/support/module_builder.h"

namespace {

constexpr uint16_t BASE = 0x240;
constexpr uint32_t FRAME_RATE = 41'160;  // 617,400 / 15 voices

// Frequency-control values: one byte a frame, half a byte, and note 47's 103/512.
constexpr uint16_t ONE_BYTE = 1024;
constexpr uint16_t HALF_BYTE = 512;
constexpr uint16_t NOTE_47 = 206;

// One cycle of a sine of amplitude 100 in `length` signed bytes, starting a radian in, so the
// loop's first byte (84) differs from the zeros of unwritten card memory.
std::vector<uint8_t> sine_cycle(size_t length) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < length; ++i) {
        const double phase = 1 + 2 * std::numbers::pi * double(i) / double(length);
        bytes.push_back(uint8_t(int8_t(std::lround(100 * std::sin(phase)))));
    }
    return bytes;
}

struct Played {
    std::vector<uint8_t> bytes;  // the sample
    bool loops = true;
    uint8_t following = 0x7F;  // every byte of the sample after it in card memory
    uint16_t frequency = ONE_BYTE;
};

// Loads a module whose sample 1 is `played.bytes` (looping whole, or once) and whose sample 2
// fills the card memory after it, starts sample 1 on voice 0 from row 0 with the note's table
// entry set to `played.frequency`, and gives back the left channel's frames from then on.
std::vector<int32_t> play(const Played& played, size_t frames) {
    Gf1Pc pc(BASE);
    SoundContext sound(pc);
    SoundState& s = sound.state;
    set_gus_ports(s, BASE);
    s.device_type = DEVICE_GUS;
    s.gus_memory_top = 0xFFFFF;
    const auto words = uint16_t(played.bytes.size() / 2);
    ModuleBuilder module(4);
    module.orders({0}).patterns(1);
    module.sample(1, words, 64, 0, played.loops ? words : 0).sample_data(1, played.bytes);
    module.sample(2, 32, 64).sample_data(2, std::vector<uint8_t>(64, played.following));
    module.cell(0, 0, 0, {1, 47, 0, 0});
    EXPECT_EQ(sound_load_module(sound, install_program_file(pc, module.build())), LOAD_OK);

    s.gus_frequency_table[47] = played.frequency;
    pc.card.collect();
    gus_play_row(sound);
    pc.pass(VirtualTime(frames) * TIME_UNITS_PER_SECOND / FRAME_RATE);
    std::vector<int32_t> left;
    for (const SoundBlock& block : pc.card.collect())
        for (size_t i = 0; i < block.frames(); ++i) left.push_back(block.samples[2 * i]);
    return left;
}

// The smallest shift under which `frames` repeat from `from` on, or 0 if none up to `limit`.
size_t period_of(const std::vector<int32_t>& frames, size_t from, size_t limit) {
    for (size_t shift = 1; shift <= limit; ++shift) {
        bool repeats = true;
        for (size_t t = from; t + shift < frames.size() && repeats; ++t)
            repeats = frames[t] == frames[t + shift];
        if (repeats) return shift;
    }
    return 0;
}

// At one byte a frame each frame is one byte of the sample times the voice's gain: the
// `length` frames of a period after the first, as bytes, starting with the loop's first byte
// (the peak frame is the largest byte, which fixes the gain and the alignment).
std::vector<uint8_t> one_period_in_bytes(const std::vector<int32_t>& frames, size_t length) {
    const std::vector<uint8_t> sine = sine_cycle(length);
    const auto top = std::max_element(sine.begin(), sine.end(),
                                      [](uint8_t a, uint8_t b) { return int8_t(a) < int8_t(b); });
    const auto top_index = size_t(top - sine.begin());
    const auto peak = std::max_element(frames.begin() + long(2 * length), frames.end());
    const double gain = double(*peak) / int8_t(*top);
    const size_t first = size_t(peak - frames.begin()) - top_index;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < length; ++i)
        bytes.push_back(uint8_t(int8_t(std::lround(frames[first + i] / gain))));
    return bytes;
}

TEST(GusLoop, ALoopOfOneCycleRepeatsEveryLengthFramesAtOneByteAFrame) {
    struct Case {
        size_t length;
        uint16_t frequency;
        size_t frames_per_period;
    };
    const Case cases[] = {
        {8, ONE_BYTE, 8},    {12, ONE_BYTE, 12},    {16, ONE_BYTE, 16}, {32, ONE_BYTE, 32},
        {64, ONE_BYTE, 64},  {256, ONE_BYTE, 256},  {8, HALF_BYTE, 16}, {12, HALF_BYTE, 24},
        {32, HALF_BYTE, 64}, {256, HALF_BYTE, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes, frequency " << c.frequency);
        const std::vector<uint8_t> sine = sine_cycle(c.length);
        const std::vector<int32_t> left =
            play({sine, true, 0x7F, c.frequency}, 12 * c.frames_per_period);
        ASSERT_GE(left.size(), 10 * c.frames_per_period);
        // From the second period on, past whatever the start of the note made.
        EXPECT_EQ(period_of(left, c.frames_per_period, 2 * c.frames_per_period),
                  c.frames_per_period);
        if (c.frequency == ONE_BYTE) {
            EXPECT_EQ(one_period_in_bytes(left, c.length), sine) << "the loop, byte by byte";
        }
    }
}

// At a step of 103/512 byte the positions fall between bytes everywhere, the wrap included:
// no frame may move further than the steepest part of the sine allows, which a byte from the
// next sample read across the wrap would.
TEST(GusLoop, ASineLoopHasNoStepAtTheWrap) {
    for (size_t length : {16u, 32u, 64u}) {
        SCOPED_TRACE(testing::Message() << length << " bytes");
        const std::vector<uint8_t> sine = sine_cycle(length);
        int steepest_in_bytes = 0, top = 0;
        for (size_t i = 0; i < length; ++i) {
            const int step = int8_t(sine[(i + 1) % length]) - int8_t(sine[i]);
            steepest_in_bytes = std::max(steepest_in_bytes, std::abs(step));
            top = std::max(top, std::abs(int(int8_t(sine[i]))));
        }
        const std::vector<int32_t> left = play({sine, true, 0x7F, NOTE_47}, 20 * 5 * length);
        // From the second frame of the note on: the first rises from silence.
        const size_t onset =
            size_t(std::find_if(left.begin(), left.end(), [](int32_t v) { return v != 0; }) -
                   left.begin());
        int32_t peak = 0, steepest = 0;
        for (size_t t = onset + 2; t < left.size(); ++t) {
            peak = std::max(peak, std::abs(left[t]));
            steepest = std::max(steepest, std::abs(left[t] - left[t - 1]));
        }
        // A frame moves the interpolation weight by 51 or 52 of 256 (103/512 of a byte, taken
        // from fraction bits 8-1).
        const double per_byte = double(peak) / top;
        EXPECT_LE(steepest, std::lround(steepest_in_bytes * per_byte * 52 / 256) + 2);
    }
}

TEST(GusLoop, WhatFollowsASampleInCardMemoryNeverChangesItsSound) {
    for (bool loops : {true, false}) {
        SCOPED_TRACE(loops ? "looping" : "once");
        const std::vector<uint8_t> sine = sine_cycle(32);
        const std::vector<int32_t> high = play({sine, loops, 0x7F, NOTE_47}, 4000);
        const std::vector<int32_t> low = play({sine, loops, 0x80, NOTE_47}, 4000);
        EXPECT_EQ(high, low);
    }
}

// At one byte a frame each byte plays in one frame, the last one too, then the voice stops
// and is silent: the byte after the sample (-128) never sounds. The note start sets the
// volume a few port accesses after it starts the voice, so the first byte may fall in a
// frame still at volume 0.
TEST(GusLoop, ASampleThatPlaysOnceEndsOnItsLastByte) {
    std::vector<uint8_t> ramp;
    for (int i = 1; i <= 32; ++i) ramp.push_back(uint8_t(3 * i));
    const std::vector<int32_t> left = play({ramp, false, 0x80, ONE_BYTE}, 100);
    std::vector<int32_t> heard;
    std::copy_if(left.begin(), left.end(), std::back_inserter(heard),
                 [](int32_t v) { return v != 0; });
    ASSERT_TRUE(heard.size() == 32 || heard.size() == 31) << heard.size();
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    const double first_byte = double(33 - heard.size());  // 1 or 2, of 3 each
    EXPECT_NEAR(double(heard.back()) / heard[0], 32 / first_byte, 0.2) << "the top byte plays last";
}

}  // namespace
