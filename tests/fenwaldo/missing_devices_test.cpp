// Fenwaldo.exe on a host without a display or without a sound device: it plays silently and
// says so, or refuses to open a window and says what to do instead; its exit status tells
// which happened.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "host/temporary_folder.h"

namespace {

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program file with `environment` (assignments or "-u NAME" for env) and `arguments`.
Ran run_front_end(const std::string& environment, const std::string& arguments) {
    TemporaryFolder output;
    const auto out = output.path() / "out.txt";
    const auto err = output.path() / "err.txt";
    const std::string command = "env " + environment + " '" + FENWALDO_PROGRAM_FILE + "' " +
                                arguments + " > '" + out.string() + "' 2> '" + err.string() + "'";
    Ran ran;
    const int status = std::system(command.c_str());
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto text = [](const std::filesystem::path& path) {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    ran.out = text(out);
    ran.err = text(err);
    return ran;
}

TEST(MissingDevices, WithoutASoundDeviceTheDemoPlaysSilentlyAndSaysSo) {
    // Escape held from the start: one frame of each scene, then the closing; the window closes
    // with the program.
    const Ran ran = run_front_end("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-sound-device",
                                  "--keys esc-down@0 --exit-at-end");
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_NE(ran.err.find("Running without sound"), std::string::npos) << ran.err;
    EXPECT_NE(ran.out.find("THe FeN WaLDo koDeD iN 3 HouRS..."), std::string::npos) << ran.out;
}

// SDL's dummy display is 1024 x 768: scale 16 would be 5120 x 3840, so the window opens at the
// largest scale that fits, 3 (960 x 720), and says so.
TEST(MissingDevices, AScaleLargerThanTheDisplayFitsTheWindowToIt) {
    const Ran ran = run_front_end("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
                                  "--scale 16 --keys esc-down@0 --exit-at-end");
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_NE(ran.err.find("--scale 16 would make a window of 5120 x 3840, larger than the "
                           "display's 1024 x 768: it opens at scale 3."),
              std::string::npos)
        << ran.err;
}

// ALSA without the card it is told to use prints its configuration's failures line by line;
// a display library complains about XDG_RUNTIME_DIR. The user sees the program's one line.
TEST(MissingDevices, LibrariesDoNotSpeakBeforeTheProgram) {
    const struct {
        const char* environment;
        const char* arguments;
        const char* said;
    } hosts[] = {
        {"SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa ALSA_CARD=no-such-card",
         "--keys esc-down@0 --exit-at-end",
         "Running without sound: no sound device could be opened"},
        {"-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR", "",
         "Fenwaldo: there is no display to open a window on."},
    };
    for (const auto& host : hosts) {
        const Ran ran = run_front_end(host.environment, host.arguments);
        EXPECT_EQ(ran.err.rfind(host.said, 0), 0u) << host.environment << ": " << ran.err;
        EXPECT_EQ(ran.err.find("ALSA lib"), std::string::npos) << ran.err;
        EXPECT_EQ(ran.err.find("XDG_RUNTIME_DIR"), std::string::npos) << ran.err;
    }
}

TEST(MissingDevices, WithoutADisplayTheDemoPointsToRendering) {
    const char* hosts[] = {
        "-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY",  // nothing to show a window on
        "SDL_VIDEODRIVER=no-such-display",                   // a display SDL cannot open
    };
    for (const char* environment : hosts) {
        const Ran ran = run_front_end(environment, "");
        EXPECT_EQ(ran.status, 1) << environment;
        EXPECT_NE(ran.err.find("--render"), std::string::npos) << environment << ": " << ran.err;
        EXPECT_EQ(ran.out, "") << environment << ": the demo did not start";
    }
}

}  // namespace
