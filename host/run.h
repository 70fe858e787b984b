// What every host run shares: the program it runs and the ways a run can end.
//
// A run ends with the program's DOS exit code (0..255), or with one of the statuses below when
// the host stops it from a frame sink by throwing ProgramExit. They lie outside the DOS range so
// a caller can tell them apart; exit_code_for() turns any of them into a process exit code.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/machine.h"
#include "platform/pc.h"

// The program: the system's entry routine, called with the machine it runs on.
using Program = std::function<void(Pc&)>;

constexpr int STATUS_WINDOW_CLOSED = 0x100;  // the user closed the window
constexpr int STATUS_FRAME_LIMIT = 0x101;    // the run reached the frame limit its caller set
constexpr int STATUS_SIGNAL = 0x200;         // + n: signal n asked the run to stop (stop_signals.h)

constexpr bool stopped_by_signal(int status) {
    return status > STATUS_SIGNAL && status < STATUS_SIGNAL + 0x80;
}

// The host process's exit code for a run's status: a DOS exit code as it is, 0 for a run the
// host stopped on purpose, 128 + n for one signal n stopped.
constexpr int exit_code_for(int status) {
    if (status == STATUS_WINDOW_CLOSED || status == STATUS_FRAME_LIMIT) return 0;
    if (stopped_by_signal(status)) return 128 + (status - STATUS_SIGNAL);
    return status & 0xFF;
}

// A runner's frame limit: counted once a frame, it ends the run with STATUS_FRAME_LIMIT at the
// frame that reaches `max_frames` (0 for no limit).
class FrameLimit {
  public:
    explicit FrameLimit(uint64_t max_frames) : max_frames_(max_frames) {}
    void count() {
        if (max_frames_ != 0 && ++frames_ >= max_frames_) throw ProgramExit{STATUS_FRAME_LIMIT};
    }

  private:
    uint64_t max_frames_;
    uint64_t frames_ = 0;
};

// True for a run's status that is the program's own DOS exit code.
constexpr bool program_ended(int status) {
    return status >= 0 && status <= 0xFF;
}

// Runs `program` with `sink` called at the start of every vertical retrace, and returns its
// status. A sink refers to its runner's locals, so it is taken off the machine however the
// run ends.
inline int run_with_frame_sink(Machine& machine, const Program& program,
                               std::function<void(const Frame&)> sink) {
    struct SinkScope {
        Machine& machine;
        ~SinkScope() { machine.on_frame(nullptr); }
    } scope{machine};
    machine.on_frame(std::move(sink));
    return machine.run(program);
}

// After a program has ended: the machine runs on with nothing running, as DOS waits for the next
// command, so the screen stays as the program left it (the cursor blinks where it was left).
// `sink` is called at every retrace and ends the wait by throwing ProgramExit; returns that
// status.
inline int wait_after_end(Machine& machine, std::function<void(const Frame&)> sink) {
    return run_with_frame_sink(
        machine,
        [](Pc& pc) {
            for (;;) pc.idle();
        },
        std::move(sink));
}
