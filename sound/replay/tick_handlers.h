// The software path's tick handlers: one per running effect and channel, called on every
// timer interrupt of the row that installed it, after the row was read and before the mix.
#pragma once

#include <cstdint>

#include "sound/core/sound_context.h"

void tick_volume_up(SoundContext& sound, uint16_t channel);
void tick_volume_down(SoundContext& sound, uint16_t channel);
void tick_arpeggio(SoundContext& sound, uint16_t channel);
void tick_vibrato(SoundContext& sound, uint16_t channel);
void tick_vibrato_volume_down(SoundContext& sound, uint16_t channel);
void tick_tremolo(SoundContext& sound, uint16_t channel);
void tick_note_cut(SoundContext& sound, uint16_t channel);
void tick_note_delay(SoundContext& sound, uint16_t channel);
void tick_retrigger(SoundContext& sound, uint16_t channel);
