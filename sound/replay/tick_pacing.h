// The pacing of the tick effects, the same on the software and the GUS path. Handlers run on
// every timer interrupt and count interrupts down themselves; these routines do the counting
// and tell the path's handler when and what to change.
#pragma once

#include <cstdint>

#include "sound/core/sound_state.h"

// Volume slide: true on the interrupt the slide's step came due; the volume has then moved by
// one if it could (up to 64, down to 0).
bool volume_slide_tick(SoundState& state, uint16_t channel, bool up);

// Arpeggio: the phase (0 base, 1 x note, 2 y note) whose value plays from this interrupt on,
// or NO_ARPEGGIO_CHANGE. The last two interrupts of the row always give phase 0.
constexpr int NO_ARPEGGIO_CHANGE = -1;
int arpeggio_tick(SoundState& state, uint16_t channel);

// Vibrato: counts down; when a step is due, reloads the countdown, moves the waveform
// position on and returns true. The waveform entry at the new position is then the step's.
bool vibrato_step_due(SoundState& state, uint16_t channel);
int16_t vibrato_wave_entry(const SoundState& state, uint16_t channel);

// Tremolo: true on the interrupt the volume stepped. Only the first half of the waveform is
// read, so sine and triangle only ever lower the volume.
bool tremolo_tick(SoundState& state, uint16_t channel);

// Moments in a row are named by the row_countdown value at which they happen.
inline bool at_point(const SoundState& state, uint32_t point) {
    return point == state.row_countdown;
}
