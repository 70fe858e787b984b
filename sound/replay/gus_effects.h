// The GUS path's effect commands at row time. The command encoding and the commands that
// only steer the song (B, D, E6y, EEy, F) are the software path's; the rest act on the
// channel's voice through the GF1 primitives and install the GUS tick handlers.
#pragma once

#include <cstdint>

#include "sound/core/sound_context.h"

void gus_apply_effect_command(SoundContext& sound, uint16_t channel, uint8_t command,
                              uint8_t parameter);

// Tone portamento, once per row: moves fine_offset by `speed` frequency units toward
// porta_target, landing exactly on it, and writes the pitch (also when nothing moved).
void gus_tone_porta_step(SoundContext& sound, uint16_t channel, uint8_t speed);

// The channel's pitch: its note's frequency value plus `offset`.
void gus_write_pitch(SoundContext& sound, uint16_t channel, int16_t offset);
