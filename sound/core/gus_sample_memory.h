// How a sample lies in the UltraSound's memory: its bytes, and after a loop a guard byte.
//
// A looping voice ends at its loop end, one byte past the loop (gus_voice_end), and the GF1
// interpolates towards the byte after its position, so across the wrap it reads the byte at
// the loop end. The loaders put a copy of the loop's first byte there, which makes the wrap
// seamless. A loop that ends inside the sample's data takes that byte of the data, which never
// plays on the card (playback ends at the loop end and a sample offset past it stops the
// voice); a loop that ends with the data needs one byte of card memory more, so the next
// sample, or gus_free_address, starts one byte later than the sample's length alone says.
// A loop that runs past the data gets no guard: the byte there belongs to what follows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/state/sound_context.h"

// Card memory a sample of `length` bytes takes when it plays up to `playable_end` (its loop
// end when `loop_length` is not 0): `length`, or one byte more for the guard of a loop that
// ends with the data.
uint32_t gus_sample_room(uint32_t length, uint32_t playable_end, uint16_t loop_length);

// Once the `length` bytes of the sample in `slot` are in card memory at gus_sample_start:
// copies the loop's first byte (gus_loop_start) to the loop end (gus_sample_end) when the loop
// ends inside the data or right after it. Samples without a loop are left alone.
void gus_write_loop_guard(SoundContext& sound, size_t slot, uint32_t length);
