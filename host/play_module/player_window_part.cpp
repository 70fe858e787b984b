/*
 * Opens the window view through the optional part's function pointer.
 */
#include "host/play_module/player_window_part.h"

#include "host/optional_part.h"

std::unique_ptr<LiveView> open_player_window(const std::string& title) {
    return optional_part<PlayerWindowPart>().open(title);
}
