// The module loader's parts. sound_load_module (sound.h) reads the header and fills the
// tables, then hands the pattern and sample data to the path of the chosen device.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

constexpr uint16_t PATTERN_READ_PIECE = 1024;  // 64 paragraphs

// The UltraSound path, entered with the header's tables filled and the file positioned at the
// pattern data: uploads patterns and samples into card memory, sets the card addresses of
// the samples, closes the file. Returns a LoadResult code.
uint16_t load_module_gus(SoundContext& sound);

// Closes a loader's file: LOAD_OK, or LOAD_FILE_ERROR when DOS refuses.
uint16_t close_file(SoundContext& sound, uint16_t handle);

// Copies `count` bytes from the open file `handle` into card memory from `address` on, through
// header_buffer in pieces of its size. Read errors are not reported: what arrives is uploaded.
void gus_upload_from_file(SoundContext& sound, uint16_t handle, uint32_t address, uint32_t count);
