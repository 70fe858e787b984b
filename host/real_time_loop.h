// The loop every real-time front end runs, native window and web page alike.
//
// At every retrace start it hands the frame to the front end's sink, shows it, takes the user's
// input, queues the sound produced so far and waits until the wall clock reaches the frame's
// virtual time. Front ends differ only in how they do each step: SDL sleeps the thread, a web
// page yields to the browser until the moment comes.
//
//     class Page : public RealTimeFrontEnd { ... };
//     RealTimeOptions options;
//     options.audio = machine_audio(machine);
//     int status = run_real_time(machine, program, page, options);
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/audio_source.h"
#include "host/run.h"
#include "platform/machine.h"

class RealTimeFrontEnd {
  public:
    virtual ~RealTimeFrontEnd() = default;
    virtual void present(const Frame& frame) = 0;
    // Delivers the user's input to the machine. May throw ProgramExit to end the run.
    virtual void take_input() = 0;
    // The sound produced since the previous call, oldest batch first.
    virtual void play(const std::vector<AudioBatch>& sound) = 0;
    // Returns at `moment` of the wall clock, or soon after.
    virtual void wait_until(std::chrono::steady_clock::time_point moment) = 0;
    // With RealTimeOptions::hold_end_screen: the program has ended with `status` and its last
    // screen stays on until take_input() ends the run (with `status`, as a rule).
    virtual void program_ended(int status) { (void)status; }
};

struct RealTimeOptions {
    AudioSource audio;
    // Called at every retrace start with the finished frame, before it is shown. May throw
    // ProgramExit to end the run with a status of its own.
    std::function<void(const Frame&)> on_frame;
    // Ends the run with STATUS_FRAME_LIMIT after this many frames; 0 for no limit.
    uint64_t max_frames = 0;
    // After the program ends the machine runs on (wait_after_end in run.h) and the loop goes on
    // showing its screen: until the front end's input ends the run (hold_end_screen), or for
    // end_screen_frames frames, after which the run ends with the program's status.
    bool hold_end_screen = false;
    uint64_t end_screen_frames = 0;
};

// Returns the run's status: the program's exit code, or the status a frame sink or the front
// end's input ended it with.
int run_real_time(Machine& machine, const Program& program, RealTimeFrontEnd& front_end,
                  const RealTimeOptions& options);
