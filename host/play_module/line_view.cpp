/*
 * Redraws the line at most every 100 ms and ends it with a newline if one was drawn.
 */
#include "host/play_module/line_view.h"

#include <ostream>

LineView::~LineView() {
    if (shown_) out_ << '\n';
}

void LineView::show(const LiveScreen& screen, const PlayerStatus& status, const PlayerSteering&) {
    constexpr auto EVERY = std::chrono::milliseconds(100);
    if (!live_line_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_line_) return;
    next_line_ = now + EVERY;
    // The trailing spaces cover what a slightly longer previous line left behind.
    out_ << '\r' << position_text(status, screen) << "  " << std::flush;
    shown_ = true;
}
