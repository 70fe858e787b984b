/*
 * Runs a machine at the speed of the wall clock, with one step for a frame: callback, picture,
 * input, sound, then a wait. Pacer turns the frame's virtual time into the wall-clock moment to
 * wait for. When the program has ended and an end screen is wanted, the same step carries on under
 * wait_after_end, so pacing and sound continue without a restart.
 */
#include "host/real_time_loop.h"

#include <optional>

namespace {

using WallClock = std::chrono::steady_clock;

// Keeps the wall clock in step with the virtual clock. After a stall (a dragged window, a
// debugger, a page in a background tab) it starts counting afresh instead of racing to catch
// up.
class Pacer {
  public:
    explicit Pacer(RealTimeFrontEnd& front_end) : front_end_(front_end) {}

    // The first call only sets the reference point and does not wait. Later moments are reckoned
    // from that point, not from the previous frame, so small errors in waiting do not add up.
    void wait_for(VirtualTime time) {
        const auto now = WallClock::now();
        if (!start_) {
            restart(now, time);
            return;
        }
        const auto elapsed = std::chrono::duration<double>(double(time - virtual_start_) /
                                                           double(TIME_UNITS_PER_SECOND));
        const auto due = *start_ + std::chrono::duration_cast<WallClock::duration>(elapsed);
        // Being 100 ms late takes neither branch: the loop runs on without waiting until it has
        // caught up. Beyond 250 ms the lost time is dropped.
        if (now > due + MAX_LAG) {
            restart(now, time);
        } else if (due > now) {
            front_end_.wait_until(due);
        }
    }

  private:
    static constexpr auto MAX_LAG = std::chrono::milliseconds(250);

    void restart(WallClock::time_point now, VirtualTime time) {
        start_ = now;
        virtual_start_ = time;
    }

    RealTimeFrontEnd& front_end_;
    std::optional<WallClock::time_point> start_;
    VirtualTime virtual_start_ = 0;
};

}  // namespace

int run_real_time(Machine& machine, const Program& program, RealTimeFrontEnd& front_end,
                  const RealTimeOptions& options) {
    Pacer pacer(front_end);
    std::vector<AudioBatch> sound;
    FrameLimit limit(options.max_frames);
    bool ended = false;

    const auto step = [&](const Frame& frame) {
        if (options.on_frame) options.on_frame(frame);
        front_end.present(frame);
        front_end.take_input();
        if (options.audio) {
            sound.clear();
            options.audio(sound);
            front_end.play(sound);
        }
        // Frames of the end screen do not count towards max_frames, so that limit cannot cut it
        // short.
        if (!ended) limit.count();
        // Waiting comes last, so the frame is on show and its sound is queued before the loop
        // sleeps.
        pacer.wait_for(frame.time);
    };
    const int status = run_with_frame_sink(machine, program, step);
    const bool end_screen = options.hold_end_screen || options.end_screen_frames != 0;
    // A run that ended in some other way than the program's own end returns at once, without an
    // end screen.
    if (!end_screen || !program_ended(status)) return status;
    ended = true;
    front_end.program_ended(status);
    uint64_t shown = 0;
    return wait_after_end(machine, [&](const Frame& frame) {
        step(frame);
        // `shown` is at least 1 here, so a limit of 0 never matches and only input ends the wait.
        // With a limit of 3, the third frame is shown and waited for before the run ends.
        if (++shown == options.end_screen_frames) throw ProgramExit{status};
    });
}
