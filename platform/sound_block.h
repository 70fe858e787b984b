// What a sound card hands the host: blocks of frames, each at one rate, in the card's own
// form. Both cards emit them, the GF1 (16-bit stereo at 617,400 / voices) and the Sound
// Blaster's DAC (8-bit mono at the timer's rate), so a host turns any card's output into
// sound, or into a file of the card's own form, in one way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/default_init_allocator.h"
#include "platform/virtual_time.h"

// An exact rate: `numerator` frames every `denominator` seconds. 0 frames for a lone sample
// whose spacing is not known.
struct AudioRate {
    int64_t numerator = 0;
    int64_t denominator = 1;

    double hz() const { return numerator == 0 ? 0 : double(numerator) / double(denominator); }
    // Truncated to whole hertz: 44,100 for the GF1 with 14 voices, 9,943 for a DAC at the
    // mixer's timer.
    uint32_t whole_hz() const { return numerator == 0 ? 0 : uint32_t(numerator / denominator); }
    // The time between frames, when it is a whole number of time units (as at a timer's rate);
    // 0 for a lone sample.
    VirtualTime period() const {
        if (numerator == 0) return 0;
        return VirtualTime(__int128(TIME_UNITS_PER_SECOND) * denominator / numerator);
    }
    friend bool operator==(const AudioRate&, const AudioRate&) = default;
};

// The form of a card's samples: how many channels, and how many bits of each sample the card
// made (8 for a DAC's unsigned byte, 16 for the GF1's sums). Samples are kept as signed
// 16-bit levels either way, so an 8-bit one has its low byte 0.
struct SoundFormat {
    AudioRate rate;
    int channels = 2;
    int bits = 16;
    friend bool operator==(const SoundFormat&, const SoundFormat&) = default;
};

// A card's samples, the channels of each frame in turn. A card grows the buffer by the frames
// it is about to write, so growing leaves the new samples unset: resize(n, 0) for silence.
using SoundSamples = std::vector<int16_t, DefaultInitAllocator<int16_t>>;

struct SoundBlock {
    VirtualTime start = 0;  // when the first frame was made
    SoundFormat format;
    SoundSamples samples;

    size_t frames() const { return samples.size() / size_t(format.channels); }
};

// An 8-bit DAC's unsigned value (0x80 the silence) as a 16-bit level, and back.
constexpr int16_t dac_level(uint8_t value) {
    return int16_t((int(value) - 0x80) * 256);
}
constexpr uint8_t dac_value(int16_t level) {
    return uint8_t((level >> 8) + 0x80);
}
