// Writes pattern data for replay tests straight into a machine's memory, where the loader
// would have read it: one cell per channel, in the module's pattern layout. Sequencer and
// effect tests use it to skip the loader; ModuleBuilder makes whole module files.
#pragma once

#include <cstdint>

#include "format/module_layout.h"
#include "platform/pc.h"
#include "tests/support/module_builder.h"  // Cell

class PatternBuilder {
  public:
    PatternBuilder(Pc& pc, uint16_t segment, uint8_t channels)
        : pc_(pc), segment_(segment), channels_(channels) {}

    uint32_t row_size() const { return uint32_t(channels_) * CELL_SIZE; }
    uint32_t pattern_size() const { return row_size() * ROWS_PER_PATTERN; }
    uint16_t segment() const { return segment_; }

    // Byte offset of a cell in the pattern data; the data may run past 64 KB.
    uint32_t offset(uint32_t pattern, uint32_t row, uint32_t channel) const {
        return pattern * pattern_size() + row * row_size() + channel * CELL_SIZE;
    }

    // Every cell of `patterns` patterns empty: no instrument, no note, no command.
    void clear(uint32_t patterns) {
        for (uint32_t p = 0; p < patterns; ++p)
            for (uint32_t r = 0; r < ROWS_PER_PATTERN; ++r)
                for (uint32_t c = 0; c < channels_; ++c) set(p, r, c, Cell{});
    }

    void set(uint32_t pattern, uint32_t row, uint32_t channel, Cell cell) {
        const uint32_t address = (uint32_t(segment_) << 4) + offset(pattern, row, channel);
        const uint8_t bytes[CELL_SIZE] = {cell.instrument, cell.note, cell.command, cell.parameter};
        for (uint32_t i = 0; i < CELL_SIZE; ++i)
            pc_.memory()[(address + i) & (Pc::MEMORY_SIZE - 1)] = bytes[i];
    }

    void command(uint32_t pattern, uint32_t row, uint32_t channel, uint8_t command,
                 uint8_t parameter) {
        set(pattern, row, channel, Cell{0, NO_NOTE, command, parameter});
    }

  private:
    Pc& pc_;
    uint16_t segment_;
    uint8_t channels_;
};
