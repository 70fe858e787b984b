// The software path's row reader: decodes the pattern row at row_pointer into the channels'
// mixer state and effects.
#pragma once

#include "sound/core/sound_context.h"
#include "sound/replay/pattern_cell.h"

void play_row(SoundContext& sound);

// Mixer channel `channel` plays `sample` from its beginning with the sample's own bounds; the
// pitch and the volume are the caller's. Shared by the row's notes and the sound effects.
void start_channel_sample(SoundState& state, uint16_t channel, uint16_t sample);

// The cell of `channel` in the row at row_pointer of the pattern block in DOS memory. The
// offset may exceed 64 KB: the block is addressed paragraph by paragraph.
PatternCell read_pattern_cell(const SoundContext& sound, uint16_t channel);
