// Tone portamento: the pitch slides toward a target step once per row, at row time.
// Commands 20..254 set the target (note = command - 20) and remember the command with its
// parameter; 255 and 5 continue toward the remembered target.
#pragma once

#include <cstdint>

#include "sound/core/sound_state.h"

constexpr uint8_t FIRST_PORTA_TARGET_COMMAND = 20;
constexpr uint8_t PORTA_CONTINUE_COMMAND = 255;

// porta_command keeps the command byte low and the parameter (the remembered speed) high.
void remember_porta_command(SoundState& state, uint16_t channel, uint8_t command,
                            uint8_t parameter);
uint8_t remembered_porta_speed(const SoundState& state, uint16_t channel);

// The speed a target or continue command slides at: its parameter, or the remembered one
// when the parameter is 0.
uint8_t porta_speed(const SoundState& state, uint16_t channel, uint8_t parameter);

// Software path: moves `step` by 9 x speed toward porta_target, landing exactly on it.
void tone_porta_step(SoundState& state, uint16_t channel, uint8_t speed);
