// The UltraSound interpolates linearly between a sample's bytes, which leaves images of the
// sound above it: audible as a metallic haze on samples recorded at low rates. A sample stored
// at twice its rate and played an octave up sounds at the same pitch with those images pushed
// an octave higher and far weaker, and the card's pitch steps become half as coarse. The
// converter does so where the song allows it: every note an octave up must stay within the
// regular part of the card's note table (A#3 is the highest note that can go up), every sample
// offset must still be expressible, and the doubled samples must fit the format and the card's
// memory.
#pragma once

#include <cstdint>

#include "tools/modconv/card_rules.h"
#include "tools/modconv/native_module.h"
#include "tools/modconv/period_table.h"

namespace modconv {

// Whether the converted patterns can play an octave up: no note or tone portamento target
// would land above the card's regular notes (B-3 would), and every sample offset fits doubled.
bool notes_fit_an_octave_up(const NativeModule& module);

// Notes and tone portamento targets an octave up, sample offsets doubled, for samples stored
// at twice their rate; only for modules `notes_fit_an_octave_up` accepts. Returns the arpeggio
// cells whose steps had to stop short of the card's irregular notes (steps beyond B-3, which
// the tracker's note table does not have either).
uint32_t raise_an_octave(NativeModule& module);

// The card memory the module takes on the UltraSound, in bytes: its patterns and samples and a
// guard byte per looped sample.
uint32_t card_memory_needed(const NativeModule& module);

}  // namespace modconv
