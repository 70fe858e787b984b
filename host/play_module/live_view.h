// A live view of play-module: the terminal's or the window's. The live run (live_play.h) calls
// it at every retrace of the emulated PC, so a view decides itself how often it redraws.
#pragma once

#include <span>
#include <vector>

#include "host/audio_source.h"
#include "host/play_module/live_screen.h"
#include "host/play_module/player_keys.h"
#include "player/module_player.h"

class LiveView {
  public:
    virtual ~LiveView() = default;
    // At every retrace, and about twenty times a second while paused.
    virtual void show(const LiveScreen& screen, const PlayerStatus& status,
                      const PlayerSteering& steering) = 0;
    // The keys pressed since the last call, oldest first. A view whose window was closed
    // answers Quit.
    virtual std::vector<PlayerKey> keys(bool effects) = 0;
    // The sound the card made since the last retrace, as it goes to the sound device.
    virtual void hear(std::span<const AudioBatch> /*batches*/) {}
};
