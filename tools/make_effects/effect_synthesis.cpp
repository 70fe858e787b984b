#include "tools/make_effects/effect_synthesis.h"

#include <algorithm>

namespace {

// A phase accumulator of 32 bits: one turn is 2^32.
uint32_t phase_step(uint32_t frequency_hz) {
    return uint32_t((uint64_t(frequency_hz) << 32) / EFFECT_RATE_HZ);
}

// From `from` to `to` over `count` samples, at sample `i`.
int32_t glide(int32_t from, int32_t to, size_t i, size_t count) {
    return from + int32_t((int64_t(to - from) * int64_t(i)) / int64_t(count));
}

// A level of -32768..32767 scaled by an envelope of 0..256, as a signed byte.
uint8_t sample_byte(int32_t level, int32_t envelope) {
    const int32_t value = std::clamp((level * envelope) >> 16, -127, 127);
    return uint8_t(int8_t(value));
}

int32_t square(uint32_t phase, int32_t amplitude) {
    return phase < 0x80000000u ? amplitude : -amplitude;
}

// -32768..32767 over one turn, peaking at half a turn.
int32_t triangle(uint32_t phase) {
    const int32_t ramp = int32_t(phase >> 15);  // 0..131071
    return ramp < 65536 ? ramp - 32768 : 98303 - ramp;
}

// A decay from 256 to 0 over `count` samples, then 0: the square of a falling line, so the
// tail is soft.
int32_t decay(size_t i, size_t count) {
    const int32_t line = std::max(int32_t(256 - (256 * int64_t(i)) / int64_t(count)), 0);
    return line * line / 256;
}

uint32_t next_random(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

EffectVoice laser() {
    // A square wave falling fast from 1,900 Hz to 260 Hz.
    const size_t count = 1900;
    EffectVoice voice{"laser", std::vector<uint8_t>(count)};
    uint32_t phase = 0;
    for (size_t i = 0; i < count; ++i) {
        phase += phase_step(uint32_t(glide(1900, 260, i, count)));
        voice.data[i] = sample_byte(square(phase, 30000), 256 - int32_t(200 * i / count));
    }
    return voice;
}

EffectVoice coin() {
    // Two notes a fourth apart, the second ringing out.
    const size_t first = 560, count = 2800;
    EffectVoice voice{"coin", std::vector<uint8_t>(count)};
    uint32_t phase = 0;
    for (size_t i = 0; i < count; ++i) {
        phase += phase_step(i < first ? 988 : 1319);
        const int32_t envelope = i < first ? 220 : decay(i - first, count - first);
        voice.data[i] = sample_byte(square(phase, 26000), envelope);
    }
    return voice;
}

EffectVoice boom() {
    // Noise through a low-pass filter that closes as the blast dies away, with a low thump.
    const size_t count = 5200;
    EffectVoice voice{"boom", std::vector<uint8_t>(count)};
    uint32_t random = 0x2545F491;
    uint32_t phase = 0;
    int32_t filtered = 0;
    for (size_t i = 0; i < count; ++i) {
        const int32_t noise = int32_t(next_random(random) >> 16) - 32768;
        const int32_t opening = glide(96, 6, i, count);  // filter coefficient in 1/256
        filtered += ((noise - filtered) * opening) >> 8;
        phase += phase_step(uint32_t(glide(90, 40, i, count)));
        const int32_t thump = triangle(phase) * decay(i, count / 3 + 1) / 256;
        const int32_t level = std::clamp(filtered * 3 + thump / 2, -32768, 32767);
        voice.data[i] = sample_byte(level, decay(i, count));
    }
    return voice;
}

EffectVoice jump() {
    // A triangle rising from 280 Hz to 1,100 Hz, with a touch of square for bite.
    const size_t count = 1600;
    EffectVoice voice{"jump", std::vector<uint8_t>(count)};
    uint32_t phase = 0;
    for (size_t i = 0; i < count; ++i) {
        phase += phase_step(uint32_t(glide(280, 1100, i, count)));
        const int32_t level = triangle(phase) * 3 / 4 + square(phase, 6000);
        voice.data[i] = sample_byte(level, 256 - int32_t(160 * i / count));
    }
    return voice;
}

}  // namespace

std::vector<EffectVoice> synthesise_effects() {
    return {laser(), coin(), boom(), jump()};
}
