// The bar --video draws on a terminal: its text from worked numbers, and a run under a terminal
// of its own (script(1)) showing it, clearing it for the console text and at the end.
#include "host/fenwaldo/video_progress.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "host/temporary_folder.h"
#include "tests/support/command_run.h"
#include "tune_timing.h"

namespace {

TEST(VideoProgress, TheLineSaysFramesSpeedAndTimeLeft) {
    struct Case {
        uint64_t frames, expected;
        double virtual_seconds, wall_seconds;
        const char* text;
    };
    const Case cases[] = {
        // Half way in 2.45 s: 24 virtual seconds are 9.8 x real time, 2.45 s to go.
        {1682, 3364, 24.0, 2.45,
         "Writing demo.mkv [##########..........] 1682 of 3364 frames, 9.8 x real time, 3 s left"},
        {0, 3364, 0, 0, "Writing demo.mkv [....................] 0 of 3364 frames"},
        // A speed measured over a tenth of a second says nothing yet.
        {7, 3364, 0.1, 0.1, "Writing demo.mkv [....................] 7 of 3364 frames"},
        // 168 of 3364 is 0.99 of a twentieth: no mark yet.
        {168, 3364, 2.4, 1.0,
         "Writing demo.mkv [....................] 168 of 3364 frames, 2.4 x real time, 20 s left"},
        {3364, 3364, 48.0, 4.0,
         "Writing demo.mkv [####################] 3364 of 3364 frames, 12.0 x real time, 0 s left"},
        // Past the count the bar stays full instead of running over.
        {3400, 3364, 48.5, 4.0,
         "Writing demo.mkv [####################] 3400 of 3400 frames, 12.1 x real time, 0 s left"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(video_progress_text("demo.mkv", c.frames, c.expected, c.virtual_seconds,
                                      c.wall_seconds),
                  c.text);
    }
}

std::string in_quotes(const std::string& text) {
    return "'" + text + "'";
}

TEST(VideoProgress, ATerminalSeesTheBarAndThenOnlyTheResult) {
    const TemporaryFolder folder;
    const std::string video = (folder.path() / "short.mkv").string();
    const std::string typescript = (folder.path() / "typescript").string();
    // Escape held: a run of one frame a scene; script(1) gives it a terminal.
    const std::string command =
        in_quotes(FENWALDO_PROGRAM_FILE) + " --keys esc-down@0 --video " + in_quotes(video);
    const CommandRun run =
        run_command("script -qfec \"" + command + "\" " + in_quotes(typescript) + " > /dev/null");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::vector<uint8_t> bytes = read_bytes(typescript);
    const std::string screen(bytes.begin(), bytes.end());
    std::smatch rendered;
    ASSERT_TRUE(std::regex_search(screen, rendered, std::regex("Rendered (\\d+) frames")))
        << screen;
    EXPECT_NE(screen.find("Writing short.mkv ["), std::string::npos) << screen;
    EXPECT_NE(screen.find(" of " + rendered[1].str() + " frames"), std::string::npos)
        << "the bar counts the run's frames ahead:\n"
        << screen;
    EXPECT_NE(screen.find("\r\033[KRendered "), std::string::npos) << "cleared at the end";
    // The console text starts on a line of its own or a cleared one, never after the bar.
    const size_t console = screen.find("Joystick: nothing on the game port.");
    ASSERT_NE(console, std::string::npos) << screen;
    const std::string before = screen.substr(0, console);
    EXPECT_TRUE(before.ends_with("\n") || before.ends_with("\r\033[K")) << screen;

    const CommandRun piped = run_command(command + " 2>&1");
    ASSERT_EQ(piped.exit_code, 0) << piped.output;
    EXPECT_EQ(piped.output.find("Writing"), std::string::npos) << "no terminal, no bar";
    EXPECT_EQ(piped.output.find("\033[K"), std::string::npos) << piped.output;
}

}  // namespace
