/*
 * Turns the player's counters into the text the views show, taking the position from the playing
 * fields once a row has been read and from the published ones before that.
 */
#include "host/play_module/live_screen.h"

#include <cmath>
#include <cstdio>

#include "platform/virtual_time.h"

PatternWindow pattern_window(const PlayerStatus& status) {
    if (status.rows_read == 0) return {status.pattern, -1};
    return {status.pattern_playing, status.row_playing};
}

std::string time_text(double seconds) {
    // Rounding to tenths before splitting lets a carry reach the minutes: 59.96 becomes 600 tenths
    // and shows as 1:00.0, not 0:60.0.
    const auto tenths = static_cast<long long>(std::llround(std::max(0.0, seconds) * 10));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60,
                  tenths % 10);
    return text;
}

double seconds_played(const PlayerStatus& status, const LiveScreen& screen) {
    // One interrupt lasts timer_divisor PIT clocks; converting to double first avoids integer
    // overflow and truncation.
    return double(status.interrupts) * screen.timer_divisor / PIT_CLOCK_HZ;
}

std::string position_text(const PlayerStatus& status, const LiveScreen& screen) {
    const PatternWindow at = pattern_window(status);
    const int order = status.rows_read == 0 ? status.order : status.order_playing;
    char text[160];
    std::snprintf(text, sizeof text,
                  "Order %3d/%-3d Pattern %3d Row %2d  %s / %s  Speed %u Tempo %u Level %u", order,
                  int(status.song_length), at.pattern, std::max(at.row, 0),
                  time_text(seconds_played(status, screen)).c_str(),
                  time_text(screen.duration_seconds).c_str(), unsigned(status.speed),
                  unsigned(status.tempo), unsigned(status.music_volume));
    return text;
}
