// The software path's row reader: decodes the pattern row at row_pointer into the channels'
// mixer state and effects.
#pragma once

#include "sound/core/sound_context.h"
#include "sound/replay/pattern_cell.h"

void play_row(SoundContext& sound);

// The cell of `channel` in the row at row_pointer of the pattern block in DOS memory. The
// offset may exceed 64 KB: the block is addressed paragraph by paragraph.
PatternCell read_pattern_cell(const SoundContext& sound, uint16_t channel);
