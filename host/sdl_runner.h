// Runs a program on a machine in real time, in a window with sound.
//
// The program runs on the calling thread. At every retrace start the runner shows the frame,
// feeds the host's keys to the keyboard port as set-1 scan codes (and a game controller to the
// game port, when the machine has one), queues the audio produced so far, and sleeps until the
// wall clock catches up with the machine's virtual clock. Alt+Enter and F11 toggle fullscreen.
// Closing the window ends the run with STATUS_WINDOW_CLOSED. SdlOptions::ended_title keeps the
// window open on the last screen once the program has ended.
//
//     Machine machine(config);
//     SdlOptions options;
//     options.audio = machine_audio(machine);  // the fitted card's sound, if any
//     int status = run_sdl(machine, program, options);
//     return exit_code_for(status);
//
// Scripted keys in the machine's configuration are delivered as in a headless run, alongside
// live ones. With SDL_VIDEODRIVER=dummy and SDL_AUDIODRIVER=dummy it runs
// without a display or a sound card, as under CI.
//
// The window is an optional part (optional_part.h): SDL is loaded with fenwaldo-window.so at
// the first call of run_sdl or display_available, never by a program that does not show one.
// Both throw PartUnavailable when the part cannot be loaded.
#pragma once

#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <functional>
#include <string>

#include "host/audio_source.h"
#include "host/run.h"
#include "platform/machine.h"

// The window a frame is shown in: a 4:3 picture (picture_rect.h) on black, resizable, with a
// fullscreen mode.
struct WindowOptions {
    std::string title = "Fenwaldo";
    bool integer_scaling = true;
    bool fullscreen = false;
    // The picture starts at 320n x 240n; 0 picks the largest n that fits the desktop easily.
    int scale = 0;
};

struct SdlOptions {
    WindowOptions window;
    // Without a window the runner only paces the run and plays its sound; the frame sink
    // shows what it likes (a terminal view, a window of its own) and reads its own input.
    bool show_window = true;
    // Where the sound comes from; without it no sound device is opened. A host without a
    // working sound device runs silently (with a note on standard error).
    AudioSource audio;
    // Called at every retrace start with the finished frame, before it is shown. May throw
    // ProgramExit to end the run with a status of its own.
    std::function<void(const Frame&)> on_frame;
    // Ends the run with STATUS_FRAME_LIMIT after this many frames; 0 for no limit.
    uint64_t max_frames = 0;
    // Called with every fresh key press the window does not take itself; returning true keeps
    // that key (its press and its release) from the machine. For a front end's own keys.
    std::function<bool(SDL_Scancode key)> take_key;
    // When set, the window stays on the program's last screen after it ends, with this title,
    // until a key is pressed or the window is closed (see wait_after_end in run.h); the run's
    // status is still the program's. Empty: the run ends with the program.
    std::string ended_title;
};

// Returns the run's status: the program's exit code, STATUS_WINDOW_CLOSED, STATUS_SIGNAL + n
// when signal n asked to stop (stop_signals.h), or the status a frame sink ended it with.
// Throws std::runtime_error when SDL cannot open a window.
int run_sdl(Machine& machine, const Program& program, const SdlOptions& options = {});

// Whether there is a display to show a window on. SDL falls back to a window nobody sees when
// there is none; unless that was asked for (SDL_VIDEODRIVER, as under CI), this says false.
bool display_available();
