// play-module's terminal view, an optional part (optional_part.h): the live view drawn with
// ncurses (host/terminal_view/). It lives in fenwaldo-terminal_view.so, loaded only when the
// player plays live on a terminal, so a render or a run without a terminal never loads ncurses.
#pragma once

#include <memory>

#include "host/play_module/live_view.h"

struct TerminalViewPart {
    static constexpr const char* NAME = "terminal_view";
    // Takes over the terminal on standard input and output; throws std::runtime_error when
    // they are not a terminal ncurses can drive.
    std::unique_ptr<LiveView> (*open)();
};

// Loads the part and opens its view. Throws PartUnavailable or std::runtime_error.
std::unique_ptr<LiveView> open_terminal_view();
