// A ProTracker-style module as read from its file, before conversion.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace modconv {

inline constexpr int ROWS_PER_PATTERN = 64;
inline constexpr int ORDER_TABLE_SIZE = 128;

// How the file stores its patterns.
enum class PatternLayout {
    Interleaved,  // every row holds all channels, channel 0 first
    Flt8Halves,   // eight channels stored as two four-channel patterns, channels 0..3 first
};

struct TrackerCell {
    uint8_t instrument = 0;  // 0..31, 0 = none
    uint16_t period = 0;     // 12 bits, 0 = no note
    uint8_t command = 0;     // 0..15
    uint8_t parameter = 0;
    friend bool operator==(const TrackerCell&, const TrackerCell&) = default;
};

struct TrackerSample {
    std::array<uint8_t, 22> name{};
    uint32_t length = 0;  // bytes (twice the stored word count)
    uint8_t finetune = 0;
    uint8_t volume = 0;
    uint32_t loop_start = 0;    // bytes
    uint32_t loop_length = 0;   // bytes
    std::vector<uint8_t> data;  // signed 8-bit PCM, `length` bytes
    friend bool operator==(const TrackerSample&, const TrackerSample&) = default;
};

struct TrackerModule {
    std::array<uint8_t, 20> title{};
    int sample_count = 31;  // 15 for the old tagless modules
    std::array<TrackerSample, 31> samples{};
    uint8_t song_length = 1;
    uint8_t restart = 0x7F;                          // byte 951 of the file, unused
    std::array<uint8_t, ORDER_TABLE_SIZE> orders{};  // patterns as played (FLT8 entries halved)
    std::array<char, 4> tag{'M', '.', 'K', '.'};     // as stored; empty for 15-sample modules
    int channel_count = 4;                           // as stored: 1..8
    PatternLayout layout = PatternLayout::Interleaved;
    int pattern_count = 0;
    std::vector<TrackerCell> cells;  // [pattern][row][channel]

    TrackerCell& cell(int pattern, int row, int channel) {
        return cells[static_cast<size_t>((pattern * ROWS_PER_PATTERN + row) * channel_count +
                                         channel)];
    }
    const TrackerCell& cell(int pattern, int row, int channel) const {
        return cells[static_cast<size_t>((pattern * ROWS_PER_PATTERN + row) * channel_count +
                                         channel)];
    }
    void resize_patterns(int count) {
        pattern_count = count;
        cells.assign(static_cast<size_t>(count * ROWS_PER_PATTERN * channel_count), TrackerCell{});
    }
};

}  // namespace modconv
