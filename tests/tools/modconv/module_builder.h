// Small tracker modules built in code for the converter's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/modconv/protracker_module.h"

namespace modconv::test {

inline constexpr uint16_t PERIOD_C2 = 428;  // note index 47
inline constexpr uint16_t PERIOD_C3 = 214;  // note index 35
inline constexpr uint16_t PERIOD_C1 = 856;  // note index 59
inline constexpr uint16_t PERIOD_B3 = 113;  // note index 24

// A module with `patterns` empty patterns, played in order once, and no samples.
inline TrackerModule make_module(int channels = 4, int patterns = 1, const char* tag = "M.K.") {
    TrackerModule m;
    m.channel_count = channels;
    for (int i = 0; i < 4; ++i) m.tag[static_cast<size_t>(i)] = tag[i];
    m.resize_patterns(patterns);
    m.song_length = static_cast<uint8_t>(patterns);
    for (int i = 0; i < patterns; ++i) m.orders[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    return m;
}

// Sample `number` (1..31) with `length` bytes of a recognisable ramp.
inline void set_sample(TrackerModule& m, int number, uint32_t length, uint8_t volume = 64,
                       uint32_t loop_start = 0, uint32_t loop_length = 0, uint8_t finetune = 0) {
    TrackerSample& s = m.samples[static_cast<size_t>(number - 1)];
    s.length = length;
    s.volume = volume;
    s.loop_start = loop_start;
    s.loop_length = loop_length;
    s.finetune = finetune;
    s.data.resize(length);
    for (uint32_t i = 0; i < length; ++i)
        s.data[i] = static_cast<uint8_t>(i * 7 + static_cast<uint32_t>(number));
}

inline TrackerCell cell(uint8_t instrument, uint16_t period, uint8_t command = 0,
                        uint8_t parameter = 0) {
    return TrackerCell{instrument, period, command, parameter};
}

}  // namespace modconv::test
