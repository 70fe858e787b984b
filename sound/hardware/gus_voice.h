// The GF1 voice primitives: each selects the voice and writes its registers.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

// Voice-control values.
constexpr uint8_t GUS_PLAY_ONCE = 0;
constexpr uint8_t GUS_STOPPED = 1;
constexpr uint8_t GUS_STOP = 3;
constexpr uint8_t GUS_PLAY_LOOPING = 8;

// The end address of a voice that plays `sample`. The GF1 plays the byte at its end address
// too and takes a looping voice on to loop start + the overshoot past the end, so the loop's
// period is end - loop start: a looping voice ends at the loop end, one byte past the loop,
// where the loader has put a copy of the loop's first byte for the interpolation across the
// wrap (gus_sample_memory.h). A sample that plays once ends on its last byte.
uint32_t gus_voice_end(const SoundState& state, uint16_t sample);

// Current volume from `gus_volume_table`[volume + `music_volume`].
void gus_set_voice_volume(SoundContext& sound, uint8_t voice, uint16_t volume);
// The same with `effect_volume`.
void gus_set_effect_voice_volume(SoundContext& sound, uint8_t voice, uint16_t volume);
// Current, loop start and end addresses (byte addresses in card memory).
void gus_set_voice_addresses(SoundContext& sound, uint8_t voice, uint32_t current,
                             uint32_t loop_start, uint32_t end);
// Frequency control from `gus_frequency_table`[note] plus `offset`, kept below 32,768.
void gus_set_voice_frequency(SoundContext& sound, uint8_t voice, uint8_t note, int16_t offset);
// Voice control, written twice with a delay between.
void gus_set_voice_control(SoundContext& sound, uint8_t voice, uint8_t control);
// Pan position 0 (left) .. 15 (right).
void gus_set_voice_pan(SoundContext& sound, uint8_t voice, uint8_t pan);
