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
    // Escape held from the start: one frame of each scene, then the closing.
    const Ran ran = run_front_end("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-sound-device",
                                  "--keys esc-down@0");
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_NE(ran.err.find("Running without sound"), std::string::npos) << ran.err;
    EXPECT_NE(ran.out.find("THe FeN WaLDo koDeD iN 3 HouRS..."), std::string::npos) << ran.out;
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
