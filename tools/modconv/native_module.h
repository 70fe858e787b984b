// The system's own module format, as the converter builds it; format/module_layout.h gives
// where each field lies in the file.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "format/module_layout.h"
#include "tools/modconv/protracker_module.h"

namespace modconv {

inline constexpr uint32_t MAX_SAMPLE_BYTES = 65534;  // the doubled word count must fit 16 bits

// Command bytes with a meaning of their own in this format.
inline constexpr uint8_t COMMAND_TONE_PORTA_TARGET = 20;  // + note index, up to 254
inline constexpr uint8_t COMMAND_TONE_PORTA_CONTINUE = 255;

using ::PatternCell;

struct NativeSample {
    std::array<uint8_t, RECORD_NAME_SIZE> name{};
    uint16_t length_words = 0;
    uint8_t volume = 0;  // 0..64
    uint16_t loop_start_words = 0;
    uint16_t loop_length_words = 0;  // 0 = no loop; any other value loops
    std::vector<uint8_t> data;       // 2 x length_words bytes
};

struct NativeModule {
    std::array<uint8_t, MODULE_TITLE_SIZE> title{};
    std::array<NativeSample, LAST_MODULE_SAMPLE> samples{};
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
