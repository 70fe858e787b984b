// A pattern loop whose E6x sits on a pattern's last row: in the tracker it jumps back within
// the pattern, but the sound system has already moved to the next order position when the
// loop is taken, so the repeats would be lost. Such a pattern is played as order positions of
// its own instead: a copy that breaks back to the loop's first row, once per repeat, then the
// pattern with the loop command removed.
#pragma once

#include "tools/modconv/conversion_report.h"
#include "tools/modconv/protracker_module.h"

namespace modconv {

// Rewrites every such loop that fits the format (64 patterns, 128 order positions) and
// reports the others.
void unroll_last_row_loops(TrackerModule& module, ConversionReport& report);

}  // namespace modconv
