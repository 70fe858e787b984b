// The pacing of the tick effects, the same on the software and the GUS path. Handlers run on
// every timer interrupt and count interrupts down themselves; these routines do the counting
// and tell the path's handler when and what to change.
#pragma once

#include <cstdint>

#include "sound/state/sound_state.h"

// Volume slide: true on the interrupt the volume moved by one, which it does when the slide's
// step came due and the volume could move (up to 64, down to 0).
// Inline, like the arpeggio's below: the handlers call them at nearly every interrupt.
inline bool volume_slide_tick(SoundState& s, uint16_t channel, bool up) {
    VolumeSlide& slide = s.music[channel].volume_slide;
    const auto left = int16_t(slide.countdown - slide.rate);
    if (left >= 0) {
        slide.countdown = uint16_t(left);
        return false;
    }
    slide.countdown = s.timing.tick_interval;
    uint16_t& volume = s.channels[channel].volume;
    if (up ? volume >= MAX_VOLUME : volume == 0) return false;
    volume = uint16_t(up ? volume + 1 : volume - 1);
    return true;
}

// Arpeggio: the phase (0 base, 1 x note, 2 y note) whose value plays from this interrupt on,
// or NO_ARPEGGIO_CHANGE. The last two interrupts of the row always give phase 0.
constexpr int NO_ARPEGGIO_CHANGE = -1;
inline int arpeggio_phase_tick(SoundState& s, uint16_t channel) {
    Arpeggio& arpeggio = s.music[channel].arpeggio;
    if (--arpeggio.end == 0) {
        arpeggio.end = 1;  // and so again on the row's last interrupt
        return 0;
    }
    if (++arpeggio.tick_counter != s.timing.tick_interval) return NO_ARPEGGIO_CHANGE;
    arpeggio.tick_counter = 0;
    arpeggio.phase = arpeggio.phase + 1 == 3 ? 0 : arpeggio.phase + 1;
    return int(arpeggio.phase);
}

// The vibrato_interval of a channel whose vibrato was never set (its start value).
constexpr uint16_t VIBRATO_NEVER_SET = 0xFFFF;

// Vibrato: counts down; when a step is due, reloads the countdown, moves the waveform
// position on and returns true. The waveform entry at the new position is then the step's.
bool vibrato_step_due(SoundState& state, uint16_t channel);
int16_t vibrato_wave_entry(const SoundState& state, uint16_t channel);

// Tremolo: true on the interrupt the volume stepped. Only the first half of the waveform is
// read, so sine and triangle only ever lower the volume.
bool tremolo_step(SoundState& state, uint16_t channel);

// Moments in a row are named by the row_countdown value at which they happen.
inline bool at_point(const SoundState& state, uint32_t point) {
    return point == state.timing.row_countdown;
}
