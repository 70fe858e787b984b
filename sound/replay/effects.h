// The software path's effect commands at row time. Effects that evolve during the row install
// a tick handler for the channel and prepare its countdowns.
#pragma once

#include <cstdint>

#include "sound/core/sound_context.h"

void apply_effect_command(SoundContext& sound, uint16_t channel, uint8_t command,
                          uint8_t parameter);
