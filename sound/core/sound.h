// The sound system's four calls, made by a host in this order: init, load, start, shutdown.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

// Chooses and prepares the output device; returns the DeviceType (never DEVICE_NONE).
uint8_t sound_init(SoundContext& sound, uint16_t mode);
// Reads the module at `file_offset` in the program file; returns a LoadResult code.
uint16_t sound_load_module(SoundContext& sound, uint32_t file_offset);
// Installs the chosen device's timer interrupt; the tune plays from its return on.
void sound_start(SoundContext& sound, uint16_t keep_device_setup);
// Removes the interrupt, gives back the memory and resets the state record.
void sound_shutdown(SoundContext& sound, uint16_t keep_device_setup);

// Used by sound_shutdown: gives the DOS blocks of the patterns and samples back (errors ignored).
void sound_free_memory(SoundContext& sound);
// Puts the playback areas back to their start values; device choice, ports, joystick readings,
// switches and the published position survive.
void sound_reset(SoundContext& sound);
