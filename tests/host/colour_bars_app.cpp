// The colour bars on the host: in a window (Escape ends them), or headless for a number of
// frames, optionally saving the last frame as a PNG.
#include <CLI/CLI.hpp>
#include <iostream>
#include <stdexcept>

#include "host/headless_runner.h"
#include "host/png_file.h"
#include "host/sdl_runner.h"
#include "tests/host/colour_bars.h"

int main(int argc, char** argv) {
    CLI::App app("Colour bars that move at every retrace of the emulated PC; Escape ends them.");
    bool headless = false;
    uint64_t frames = 0;
    std::string png_path;
    bool fit = false;
    app.add_flag("--headless", headless, "Run without a window, as fast as possible");
    app.add_option("--frames", frames, "Stop after this many frames (0: until Escape)");
    app.add_option("--png", png_path, "Save the last frame as a PNG file");
    app.add_flag("--fit", fit, "Fill the window at 4:3 instead of whole-number scaling");
    CLI11_PARSE(app, argc, argv);
    // Nothing in this program feeds key presses to a headless machine, so without a frame limit
    // the bars would loop for ever. Exit code 2 marks wrong usage, while 1 is kept for a failure
    // while running.
    if (headless && frames == 0) {
        std::cerr << "A headless run needs --frames: nobody can press Escape.\n";
        return 2;
    }

    Machine machine(MachineConfig{});
    // Each frame overwrites the one before, so after the run this holds the last one handed over.
    // It is declared outside the try block because the callback refers to it throughout the run.
    Frame last;
    const auto keep = [&](const Frame& frame) { last = frame; };
    int status = 0;
    try {
        if (headless) {
            HeadlessOptions options;
            options.on_frame = keep;
            options.max_frames = frames;
            status = run_headless(machine, colour_bars_main, options);
        } else {
            SdlOptions options;
            options.window.title = "Colour bars";
            options.window.integer_scaling = !fit;
            options.on_frame = keep;
            options.max_frames = frames;
            status = run_sdl(machine, colour_bars_main, options);
        }
        // Inside the try block, so a picture that cannot be written also ends with a message and
        // exit code 1.
        if (!png_path.empty()) write_png(png_path, last);
    } catch (const std::runtime_error& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    // A run ended by its frame limit counts as success: STATUS_FRAME_LIMIT becomes 0.
    return exit_code_for(status);
}
