/*
 * Runs the demo in an SDL window and returns the process's exit code. It gives up before building
 * a Machine when there is no display, then wires audio, frame and key callbacks into SdlOptions
 * and hands over to run_sdl(). The callbacks hold references to locals of this function, so they
 * must not be used after it returns.
 */
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "demo/demo_main.h"
#include "host/fenwaldo/runs.h"
#include "host/machine_audio.h"
#include "host/png_file.h"
#include "host/sdl_runner.h"

int run_in_window(const DemoOptions& options, const MachineConfig& config) {
    if (!display_available()) {
        std::cerr << "Fenwaldo: there is no display to open a window on.\n"
                     "Render the demo to files instead: Fenwaldo.exe --render DIR "
                     "[--frames 100,1500,2600]\n";
        return 1;
    }
    Machine machine(config);
    auto last_frame = std::make_unique<Frame>();

    SdlOptions sdl;
    sdl.window.fullscreen = options.fullscreen;
    sdl.window.scale = options.scale;
    if (!options.exit_at_end)
        sdl.ended_title = "Fenwaldo: the program has ended (press a key to close)";
    sdl.audio = machine_audio(machine);  // with both cards fitted the UltraSound, which plays
    sdl.on_frame = [&](const Frame& frame) { *last_frame = frame; };
    sdl.take_key = [&](SDL_Scancode key) {
        if (key != SDL_SCANCODE_F12) return false;
        // Frame 1500 becomes fenwaldo-frame-1500.png in the current directory; the absolute path
        // lets the message say where that is.
        const auto path = std::filesystem::absolute("fenwaldo-frame-" +
                                                    std::to_string(last_frame->number) + ".png");
        // A failed write is reported and the run goes on, and F12 still returns true.
        try {
            write_png(path, *last_frame);
            std::cout << "Saved frame " << last_frame->number << " as " << path.string() << "\n";
        } catch (const std::exception& error) {
            std::cerr << "Fenwaldo: " << error.what() << "\n";
        }
        return true;
    };
    const int status = run_sdl(machine, demo_main, sdl);
    // Compared before exit_code_for() translates the status, since EXIT_LOAD_FAILED is a value of
    // the raw one.
    if (status == EXIT_LOAD_FAILED) explain_load_failure(config);
    return exit_code_for(status);
}
