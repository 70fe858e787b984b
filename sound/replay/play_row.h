// The row reader: decodes the pattern row at row_pointer into the channels' state and
// effects, once over a voice back end (mixer_voices.h, gus_voices.h). play_row is the
// software path's reader, gus_play_row the UltraSound's (channel c plays on voice c).
#pragma once

#include "sound/replay/pattern_cell.h"
#include "sound/state/sound_context.h"

struct MixerVoices;
struct GusVoices;

template <typename Voices>
void read_and_play_row(SoundContext& sound);

inline constexpr auto& play_row = read_and_play_row<MixerVoices>;
inline constexpr auto& gus_play_row = read_and_play_row<GusVoices>;

// Mixer channel `channel` plays `sample` from its beginning with the sample's own bounds; the
// pitch and the volume are the caller's. Shared by the row's notes and the sound effects.
void start_channel_sample(SoundState& state, uint16_t channel, uint16_t sample);

// The cell of `channel` in the row at row_pointer of the pattern block in DOS memory. The
// offset may exceed 64 KB: the block is addressed paragraph by paragraph.
PatternCell read_pattern_cell(const SoundContext& sound, uint16_t channel);
