// The SDL runner on a host without a sound device or without a display: it runs silently and
// says so, or refuses to start with a reason; either way SDL is shut down again.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "host/sdl_runner.h"
#include "tests/host/colour_bars.h"

namespace {

// Catches what the runner writes to standard error.
struct CaughtErrors {
    std::ostringstream text;
    std::streambuf* saved = std::cerr.rdbuf(text.rdbuf());
    ~CaughtErrors() { std::cerr.rdbuf(saved); }
};

struct DriverChoice {
    DriverChoice(const char* video, const char* audio) {
        setenv("SDL_VIDEODRIVER", video, 1);
        setenv("SDL_AUDIODRIVER", audio, 1);
    }
    ~DriverChoice() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST(MissingDevices, WithoutASoundDeviceTheRunGoesOnSilently) {
    const DriverChoice drivers("dummy", "no-such-sound-device");
    MachineConfig config;
    std::ostringstream console;
    config.standard_output = &console;
    Machine machine(config);
    SdlOptions options;
    options.window.scale = 1;
    int batches = 0;
    options.audio = [&](std::vector<AudioBatch>& out) {
        ++batches;
        out.push_back({9943.0, std::vector<StereoFrame>(142, StereoFrame{500, -500})});
    };
    options.max_frames = 10;
    const CaughtErrors errors;
    EXPECT_EQ(run_sdl(machine, colour_bars_main, options), STATUS_FRAME_LIMIT);
    EXPECT_EQ(batches, 10) << "the machine's sound is still taken, and dropped";
    EXPECT_NE(errors.text.str().find("Running without sound"), std::string::npos)
        << errors.text.str();
    EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL shut down";
}

TEST(MissingDevices, WithoutADisplayTheRunDoesNotStart) {
    const DriverChoice drivers("no-such-display", "dummy");
    MachineConfig config;
    Machine machine(config);
    bool started = false;
    EXPECT_THROW(run_sdl(machine, [&](Pc&) { started = true; }), std::runtime_error);
    EXPECT_FALSE(started);
    EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL shut down";
}

}  // namespace
