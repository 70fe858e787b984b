// One file played in real time with a live view: the run is paced to the wall clock and its
// sound goes to the host's sound device; at every retrace the view shows the player's status
// and its keys steer the DOS side through the PlayerControl. Pausing holds the emulated PC
// still (no virtual time passes), so the tune goes on exactly where it stopped.
#pragma once

#include <optional>

#include "host/play_module/live_screen.h"
#include "host/play_module/live_view.h"
#include "host/play_module/player_keys.h"
#include "host/run.h"
#include "platform/machine.h"
#include "player/module_player.h"

struct LiveOutcome {
    int status = 0;                   // the run's status
    std::optional<PlayerExit> asked;  // set when a key ended it
};

// `request.control` must be `steering`'s control.
LiveOutcome play_live(Machine& machine, const Program& program, const PlayerStatus& status,
                      const LiveScreen& screen, PlayerSteering& steering, LiveView& view);
