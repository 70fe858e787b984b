// Finding the sound device: the environment settings, the two port probes, the DSP reset test
// and the sizing of the UltraSound's memory. Each finder receives the mode of sound_init.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

// Looks for "ULTRASND=2x" (unless mode is INIT_NO_GUS), then "BLASTER=A2x" (unless mode is
// INIT_NO_SB), anywhere in the first 256 bytes of the environment, spaces removed and
// upper-cased; x = 1..8 names the port 0x2x0.
void scan_environment(SoundContext& sound, uint16_t mode);
// Tries the UltraSound at 0x200..0x290 by writing one byte into its memory and reading it back.
void probe_gus(SoundContext& sound, uint16_t mode);
// Tries a DSP reset at 0x210..0x280; leaves sb_base_port at 0x290 when none answers.
void probe_sb(SoundContext& sound, uint16_t mode);
// One DSP reset at sb_base_port: 1 when the DSP answers 0xAA, else 0.
uint16_t dsp_reset_probe(SoundContext& sound);
// Sets gus_memory_top from the first 256 KB bank start that does not hold a byte.
void measure_gus_memory(SoundContext& sound);

// Fills the seven UltraSound port words from the base port.
void set_gus_ports(SoundState& state, uint16_t base_port);
