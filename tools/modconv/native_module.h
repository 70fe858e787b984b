// The system's own module format, as the converter builds it.
//
// Header of 1,084 bytes: title (20), 31 sample records of 30 bytes (name, word counts
// big-endian, volume), song length at 950, the channel marker "4" or "8" at 951, the order
// table at 952, the module's total length (32-bit little-endian) at 1080. Then the patterns as
// 4-byte cells, 64 rows each, then the samples in order.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/modconv/protracker_module.h"

namespace modconv {

inline constexpr size_t NATIVE_HEADER_SIZE = 1084;
inline constexpr size_t NATIVE_LENGTH_OFFSET = 1080;
inline constexpr size_t NATIVE_MARKER_OFFSET = 951;
inline constexpr uint32_t MAX_SAMPLE_BYTES = 65534;  // the doubled word count must fit 16 bits

// Command bytes with a meaning of their own in this format.
inline constexpr uint8_t COMMAND_TONE_PORTA_TARGET = 20;  // + note index, up to 254
inline constexpr uint8_t COMMAND_TONE_PORTA_CONTINUE = 255;

struct PatternCell {
    uint8_t instrument = 0;  // 1..31, 0 = keep the channel's instrument
    uint8_t note = 0xFF;     // note index, 0xFF = no note
    uint8_t command = 0;
    uint8_t parameter = 0;
    friend bool operator==(const PatternCell&, const PatternCell&) = default;
};

struct NativeSample {
    std::array<uint8_t, 22> name{};
    uint16_t length_words = 0;
    uint8_t volume = 0;  // 0..64
    uint16_t loop_start_words = 0;
    uint16_t loop_length_words = 0;  // 0 = no loop; any other value loops
    std::vector<uint8_t> data;       // 2 x length_words bytes
};

struct NativeModule {
    std::array<uint8_t, 20> title{};
    std::array<NativeSample, 31> samples{};
    uint8_t song_length = 1;
    int channel_count = 4;  // 4 or 8
    std::array<uint8_t, ORDER_TABLE_SIZE> orders{};
    int pattern_count = 0;
    std::vector<PatternCell> cells;  // [pattern][row][channel]

    PatternCell& cell(int pattern, int row, int channel) {
        return cells[static_cast<size_t>((pattern * ROWS_PER_PATTERN + row) * channel_count +
                                         channel)];
    }
    const PatternCell& cell(int pattern, int row, int channel) const {
        return cells[static_cast<size_t>((pattern * ROWS_PER_PATTERN + row) * channel_count +
                                         channel)];
    }
    void resize_patterns(int count) {
        pattern_count = count;
        cells.assign(static_cast<size_t>(count * ROWS_PER_PATTERN * channel_count), PatternCell{});
    }
};

}  // namespace modconv
