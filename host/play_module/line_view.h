// play-module's view when there is no terminal to draw in and no window: one position line,
// rewritten in place when the stream is a terminal, nothing otherwise. It reads no keys.
#pragma once

#include <chrono>
#include <iosfwd>

#include "host/play_module/live_view.h"

class LineView final : public LiveView {
  public:
    LineView(std::ostream& out, bool live_line) : out_(out), live_line_(live_line) {}
    ~LineView() override;

    void show(const LiveScreen& screen, const PlayerStatus& status,
              const PlayerSteering& steering) override;
    std::vector<PlayerKey> keys(bool) override { return {}; }

  private:
    std::ostream& out_;
    bool live_line_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point next_line_{};
};
