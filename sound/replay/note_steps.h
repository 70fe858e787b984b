// Pitch steps for the software mixer: note_step_table holds note frequencies in Hz until the
// first start converts it, once per program run, into steps of 1/256 sample per output sample.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

// Indexes below this are divided down to mixer steps by the conversion.
constexpr uint16_t CONVERTED_NOTES = 60;

void convert_note_steps(SoundContext& sound);

// The step a note plays at on the software path, from the converted table. `note` must be
// below NOTE_STEPS.
//
// The conversion leaves indexes 60..95 multiplied by 256 but not divided, a value the mixer
// cannot play. Those notes are played at their own pitch: the division the conversion skipped
// is done here, at row time (index 60 gives 101, index 95 gives 13).
uint32_t software_note_step(const SoundState& state, uint16_t note);
