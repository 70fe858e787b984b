// One channel's entry in a pattern row, as the module stores it: four bytes.
#pragma once

#include <cstdint>

constexpr uint8_t NO_NOTE = 0xFF;
constexpr uint8_t LAST_MODULE_SAMPLE = 31;
constexpr uint32_t CELL_SIZE = 4;
constexpr uint32_t ROWS_PER_PATTERN = 64;

struct PatternCell {
    uint8_t instrument = 0;  // 1..31; 0 keeps the channel's instrument
    uint8_t note = NO_NOTE;  // note index, or NO_NOTE
    uint8_t command = 0;
    uint8_t parameter = 0;
};

// A cell from its four bytes. Instrument numbers above 31 name no sample of the module and
// count as 0, so a damaged pattern can never index past the sample tables.
constexpr PatternCell decode_cell(uint8_t instrument, uint8_t note, uint8_t command,
                                  uint8_t parameter) {
    return PatternCell{instrument > LAST_MODULE_SAMPLE ? uint8_t(0) : instrument, note, command,
                       parameter};
}
