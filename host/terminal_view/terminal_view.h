// play-module's live view in a terminal (ncurses): file, title, card, position against the
// song's length, tempo and speed, a level meter per channel and the pattern around the row
// playing, redrawn in place. It fits 80 x 24 and uses what more room the terminal has. It is
// the terminal view part (host/play_module/terminal_view_part.h), so only a live run on a
// terminal loads ncurses.
#pragma once

#include <chrono>
#include <vector>

#include "host/play_module/live_screen.h"
#include "host/play_module/live_view.h"
#include "host/play_module/player_keys.h"
#include "player/module_player.h"

class TerminalView final : public LiveView {
  public:
    // Takes over the terminal on standard input and output; throws std::runtime_error when
    // they are not a terminal ncurses can drive.
    TerminalView();
    ~TerminalView() override;
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    // Redraws a few times a second: the terminal needs no more, and the player stays light.
    void show(const LiveScreen& screen, const PlayerStatus& status,
              const PlayerSteering& steering) override;
    std::vector<PlayerKey> keys(bool effects) override;

  private:
    void draw(const LiveScreen& screen, const PlayerStatus& status, const PlayerSteering& steering);

    std::chrono::steady_clock::time_point next_draw_{};
};
