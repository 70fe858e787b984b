// The loader of single samples from the sample file (`sample_file_name`, "NON.IFF" at start),
// for hosts that play them as sound effects. The presentation never calls it.
//
// A sample in the file is a header followed by its signed 8-bit bytes (format/sample_file.h);
// the loader reads the low words of its length, loop start and loop length, in bytes (loop
// length 0: plays once).
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

// Loads the sample whose header lies at `file_offset` into sample slot `slot` (0..63; a
// larger number is taken modulo 64): on the Sound Blaster into a DOS block of its own, on the
// UltraSound into card memory at `gus_free_address`. Call it after sound_load_module and
// before sound_start. Returns LOAD_OK, LOAD_FILE_ERROR, LOAD_NO_MEMORY (Sound Blaster),
// LOAD_NO_GUS_MEMORY or LOAD_NO_DEVICE (silent or no device: nothing is loaded). A failure
// returns at once and leaves what was done before it, the open file included.
uint16_t sound_load_sample(SoundContext& sound, uint16_t slot, uint32_t file_offset);
