// The GUS path's tick handlers: paced exactly as the software path's, but each change goes to
// the channel's voice as a register write instead of into the mixer's fields.
#pragma once

#include <cstdint>

#include "sound/core/sound_context.h"

void gus_tick_volume_up(SoundContext& sound, uint16_t channel);
void gus_tick_volume_down(SoundContext& sound, uint16_t channel);
void gus_tick_arpeggio(SoundContext& sound, uint16_t channel);
void gus_tick_vibrato(SoundContext& sound, uint16_t channel);
void gus_tick_vibrato_volume_down(SoundContext& sound, uint16_t channel);
void gus_tick_tremolo(SoundContext& sound, uint16_t channel);
// Portamento up and down (commands 1, 2): 1.5 times the parameter at the end of every tick.
void gus_tick_porta(SoundContext& sound, uint16_t channel);
void gus_tick_note_cut(SoundContext& sound, uint16_t channel);
void gus_tick_note_delay(SoundContext& sound, uint16_t channel);
void gus_tick_retrigger(SoundContext& sound, uint16_t channel);
