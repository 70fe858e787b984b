// A channel's oscilloscope: the next stretch of what the channel plays, read from its sample
// at the place and speed the player reports, through the sample's loop, under its level.
#pragma once

#include <span>

#include "player/module_player.h"
#include "tools/modconv/native_module.h"

// Fills `points` with values -1..1 covering `seconds` of the channel's sound from now on.
void channel_scope(const modconv::NativeModule& module, const PlayerStatus::ChannelPlay& play,
                   int level, double seconds, std::span<float> points);
