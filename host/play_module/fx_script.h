// The --fx option of play-module: effect triggers for a run, written "EFFECT@TIME,..." with
// EFFECT 1..4 (the keys that play them live) and TIME in seconds after the tune starts, an
// optional "s" after it: "1@2.5s,3@4,1@4.25s".
#pragma once

#include <string_view>
#include <vector>

#include "player/player_effects.h"

// The triggers in time order (triggers at the same moment keep their written order). Throws
// std::invalid_argument naming the entry that is not understood.
std::vector<EffectTrigger> parse_fx_script(std::string_view text);
