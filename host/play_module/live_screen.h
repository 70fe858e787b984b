// What play-module's live views show of the file playing, beside the player's status: the
// views in the terminal and in the window draw the same facts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/play_module/player_keys.h"
#include "host/play_module/song_info.h"
#include "player/module_player.h"

struct LiveScreen {
    const SongInfo* song = nullptr;
    std::string card;  // the sound system's messages about the card it found, in one line
    size_t file_number = 1;
    size_t file_count = 1;
    double duration_seconds = 0;
    uint16_t timer_divisor = 1;  // of the playing driver, for the time played
    bool effects = false;        // keys 1..4 play effects
};

// The row playing and the rows around it, with the cells of one pattern.
struct PatternWindow {
    int pattern = 0;
    int row = 0;  // the row playing; -1 before the first one is read
};
PatternWindow pattern_window(const PlayerStatus& status);

// "1:23.4".
std::string time_text(double seconds);
// Seconds of the tune played, from the player's interrupt count.
double seconds_played(const PlayerStatus& status, const LiveScreen& screen);
// "Order   3/10  Pattern   2 Row 17  1:23.4 / 2:05.3  Speed 6 Tempo 125 Level 64".
std::string position_text(const PlayerStatus& status, const LiveScreen& screen);
