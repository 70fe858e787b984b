// The rules in which the two playback paths play the same pattern differently. The row
// reader, the effect decoder and the tick handlers are written once over a voice back end
// (mixer_voices.h, gus_voices.h); wherever the paths part, the shared code asks one of these
// rules, and the back end's voice calls do the rest.
#pragma once

#include <cstdint>

#include "sound/state/sound_state.h"

struct VoiceRules {
    // Note indexes the path's pitch table covers. A cell's note at or beyond plays as no note
    // (so does the empty-cell value 0xFF), and a tone-portamento target beyond makes its
    // command do nothing.
    uint16_t notes;
    // Portamento up and down (commands 1 and 2): once at row time on the mixer step, or at the
    // end of every tick as 1.5 times the parameter on the voice's frequency value.
    bool portamento_per_tick;
    // Tone portamento moves the pitch by this many units per unit of speed, once per row.
    uint8_t tone_porta_units;
    // Command 5 slides the volume at the parameter's low digit, or at the whole byte.
    bool tone_porta_slide_low_digit;
    // E1y and E2y slide the pitch by 3 x y at row time, or do nothing.
    bool fine_slides;
    // A vibrato hands the pitch back to the note for this many interrupts at the row's end.
    uint16_t vibrato_rest_interrupts;
};

// The software mixer: pitch is a step of 1/256 sample per output sample.
inline constexpr VoiceRules MIXER_RULES{
    .notes = NOTE_STEPS,
    .portamento_per_tick = false,
    .tone_porta_units = 9,
    .tone_porta_slide_low_digit = false,
    .fine_slides = false,
    .vibrato_rest_interrupts = 2,
};

// The UltraSound: pitch is a frequency-control value from the note's table entry plus the
// channel's fine offset.
inline constexpr VoiceRules GUS_RULES{
    .notes = GUS_NOTES,
    .portamento_per_tick = true,
    .tone_porta_units = 1,
    .tone_porta_slide_low_digit = true,
    .fine_slides = true,
    .vibrato_rest_interrupts = 1,
};
