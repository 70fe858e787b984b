// play-module's window view, an optional part (optional_part.h): the live view's facts drawn
// with Dear ImGui on SDL's renderer, with an oscilloscope per channel. It lives in
// fenwaldo-player_window.so, loaded only when a window is asked for, so nothing else of the
// player loads SDL's video or ImGui.
#pragma once

#include <memory>
#include <string>

#include "host/play_module/live_view.h"

struct PlayerWindowPart {
    static constexpr const char* NAME = "player_window";
    // Opens the window; throws std::runtime_error when SDL cannot make one.
    std::unique_ptr<LiveView> (*open)(const std::string& title);
};

// Loads the part and opens its window. Throws PartUnavailable or std::runtime_error.
std::unique_ptr<LiveView> open_player_window(const std::string& title);
