// Runs a program on a machine as fast as the host allows, with no window and no pacing. Front
// ends that write frames or audio to files, and tests, use it.
//
//     MachineConfig config;            // key_script feeds the keyboard
//     Machine machine(config);
//     HeadlessOptions options;
//     options.on_frame = [&](const Frame& frame) { write_png(name_for(frame), frame); };
//     options.max_frames = 700;        // optional: stop after ten seconds of frames
//     int status = run_headless(machine, program, options);
//
// The machine's keys come from MachineConfig::key_script; the same configuration and script
// give the same frames, audio, console text and status, run after run.
#pragma once

#include <cstdint>
#include <functional>

#include "host/audio_source.h"
#include "host/run.h"
#include "platform/machine.h"

struct HeadlessOptions {
    // Called at every retrace start with the finished frame. May throw ProgramExit to end the
    // run with a status of its own.
    std::function<void(const Frame&)> on_frame;
    // Where the audio comes from and where it goes: `on_audio` receives each batch `audio`
    // produced, after every frame and once when the run ends. Both optional.
    AudioSource audio;
    std::function<void(const AudioBatch& batch)> on_audio;
    // Ends the run with STATUS_FRAME_LIMIT after this many frames; 0 for no limit.
    uint64_t max_frames = 0;
    // Frames that follow the program's end (see wait_after_end in run.h), so its last screen is
    // seen; they go to `on_frame` and the audio goes on. Within `max_frames`.
    uint64_t end_screen_frames = 0;
};

// Returns the run's status: the program's exit code, the status a frame sink ended it with (also
// during the frames after the end), or STATUS_SIGNAL + n when signal n asked to stop
// (stop_signals.h).
int run_headless(Machine& machine, const Program& program, const HeadlessOptions& options = {});
