// The UltraSound interpolates linearly between a sample's bytes, which leaves images of the
// sound above it: audible as a metallic haze on samples recorded at low rates. A sample stored
// at a higher rate and played as many octaves up sounds at the same pitch with those images
// pushed higher and far weaker, and the card's pitch steps become finer. The converter does so
// where the song allows it: every note raised must stay within the regular part of the card's
// note table, every sample offset must still be expressible, and the samples must fit the
// format and the card's memory.
#pragma once

#include <cstdint>

#include "tools/modconv/card_rules.h"
#include "tools/modconv/native_module.h"
#include "tools/modconv/period_table.h"

namespace modconv {

// Samples go up to four times their rate: two octaves are as far as the tracker's notes can
// move (its highest, B-3, lies 24 above the card's first regular note at most).
inline constexpr int MOST_OCTAVES_UP = 2;

// Whether the converted song can play `octaves` up: no note or tone portamento target in a
// pattern the order list plays would land above the card's regular notes (A#3 is the highest
// note that goes one octave up, A#2 two), and every sample offset fits multiplied.
bool notes_fit_octaves_up(const NativeModule& module, int octaves);

// Notes and tone portamento targets `octaves` up, sample offsets multiplied by 2^octaves, for
// samples stored at that many times their rate; only for modules `notes_fit_octaves_up`
// accepts. Returns the arpeggio cells whose steps had to stop short of the card's irregular
// notes (steps beyond B-3, which the tracker's note table does not have either).
uint32_t raise_octaves(NativeModule& module, int octaves);

// The card memory the module takes on the UltraSound, in bytes: its patterns and samples and a
// guard byte per looped sample.
uint32_t card_memory_needed(const NativeModule& module);

}  // namespace modconv
