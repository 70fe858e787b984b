// How the replay reads a pattern cell (format/module_layout.h gives its four bytes).
#pragma once

#include <cstdint>

#include "format/module_layout.h"

// A cell from its four bytes. Instrument numbers above 31 name no sample of the module and
// count as 0, so a damaged pattern can never index past the sample tables.
constexpr PatternCell decode_cell(uint8_t instrument, uint8_t note, uint8_t command,
                                  uint8_t parameter) {
    return PatternCell{instrument > LAST_MODULE_SAMPLE ? uint8_t(0) : instrument, note, command,
                       parameter};
}
