// The play-module program as a user runs it: exit statuses, one-line option errors, files it
// refuses, and what a signal leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/temporary_folder.h"
#include "tests/support/child_program.h"
#include "tests/support/command_run.h"
#include "tests/support/module_builder.h"

namespace {

struct CliRun {
    int exit_code = -1;
    std::string errors;
};

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

class PlayModuleCli : public testing::Test {
  protected:
    void SetUp() override {
        ModuleBuilder module(4);
        module.orders({0}).patterns(1).sample(1, 100, 64, 0, 100).cell(0, 0, 0, {1, 47, 0, 0});
        tune_ = folder_.write("tune.mod", module.build());
    }

    std::filesystem::path path(const char* name) const { return folder_.path() / name; }

    // Standard error of a run, with the program's temporary folders kept in our own folder.
    CliRun run(const std::string& arguments) const {
        const std::string command = "TMPDIR=" + quoted(temporary_.path()) + " " + PLAY_MODULE_PATH +
                                    " " + arguments + " 2>&1 >/dev/null";
        const CommandRun r = run_command(command);
        return {r.exit_code, r.output};
    }

    size_t entries(const std::filesystem::path& folder) const {
        return size_t(std::distance(std::filesystem::directory_iterator(folder),
                                    std::filesystem::directory_iterator()));
    }

    TemporaryFolder folder_;
    TemporaryFolder temporary_;  // TMPDIR of the runs
    std::filesystem::path tune_;
};

TEST_F(PlayModuleCli, OptionErrorsNameTheOptionTheValueAndWhatIsAllowed) {
    const std::string tune = quoted(tune_);
    const struct {
        std::string arguments;
        int exit_code;
        std::string said;
    } cases[] = {
        {"--bogus", 2, "--bogus"},
        {tune + " --bogus", 2, "--bogus"},
        {"", 2, "no module file named"},
        {tune + " --seconds -1", 2, "--seconds: \"-1\" is out of range; expected more than 0"},
        {tune + " --seconds abc", 2, "--seconds: \"abc\" is not a number"},
        {tune + " --seconds nan", 2, "--seconds: \"nan\" is not a finite number"},
        {tune + " --seconds 1e300", 2, "\"1e300\" is out of range"},
        {tune + " --seconds 0", 2, "\"0\" is out of range"},
        {tune + " --orders 0", 2, "--orders: \"0\" is out of range"},
        {tune + " --orders 2.5", 2, "--orders: \"2.5\" is not a whole number"},
        {tune + " --card pc", 2, "--card: \"pc\" is not allowed; expected one of both, gus, sb"},
        {tune + " --gus-memory 100", 2, "--gus-memory: \"100\" is not allowed"},
        {tune + " --orders 2 --seconds 3", 2, "excludes"},
        {tune + " --render " + tune, 2, "is the input file"},
        {quoted(folder_.path()), 1, "not a regular file (a folder)"},
        {quoted(folder_.path() / "fifo"), 1, "not a regular file (a FIFO)"},
        {tune + " --render " + quoted(folder_.path() / "no-folder/out.wav"), 1,
         "the folder " + (folder_.path() / "no-folder").string() + " does not exist"},
        // A device is written in place: the full one fails the run and stays a device.
        {tune + " --seconds 1 --render /dev/full", 1, "No space left on device"},
    };
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    for (const auto& c : cases) {
        const CliRun r = run(c.arguments);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.arguments << ": " << r.errors;
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
        EXPECT_EQ(r.errors.rfind("play-module: ", 0), 0u) << r.errors;
        EXPECT_NE(r.errors.find(c.said), std::string::npos) << c.arguments << ": " << r.errors;
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_EQ(entries(folder_.path()), 2u);  // tune.mod and fifo: nothing written
    EXPECT_EQ(entries(temporary_.path()), 0u);
}

TEST_F(PlayModuleCli, VersionAndHelpSayTheExitStatuses) {
    EXPECT_EQ(run("--version").exit_code, 0);
    const CommandRun help_run = run_command(std::string(PLAY_MODULE_PATH) + " --help");
    EXPECT_EQ(help_run.exit_code, 0);
    const std::string& help = help_run.output;
    EXPECT_NE(help.find("0 done, 1 the input could not be used, 2 bad usage"), std::string::npos)
        << help;
    EXPECT_NE(help.find("going round the song as often as needed"), std::string::npos) << help;
}

// A render to standard output needs no folder at all: run from a working folder that is gone,
// it still streams the WAV (the 44-byte header and a second of samples).
TEST_F(PlayModuleCli, AStreamRenderNeedsNoFolder) {
    const std::filesystem::path gone = folder_.path() / "gone";
    std::filesystem::create_directory(gone);
    const CommandRun r =
        run_command("cd " + quoted(gone) + " && rmdir " + quoted(gone) + " && " + PLAY_MODULE_PATH +
                    " " + quoted(tune_) + " --seconds 1 --render - 2>/dev/null | wc -c");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_GT(std::stoul(r.output), 44u + 40'000u) << r.output;
}

// A render stopped by a signal exits 128 + n and leaves neither its WAV (nor a temporary
// name of it) nor the player's temporary folder.
TEST_F(PlayModuleCli, ASignalStopsARenderAndLeavesNothing) {
    const struct {
        int signal;
        int exit_code;
        const char* name;
    } cases[] = {{SIGINT, 130, "SIGINT"}, {SIGTERM, 143, "SIGTERM"}, {SIGHUP, 129, "SIGHUP"}};
    for (const auto& c : cases) {
        const std::filesystem::path wav = path("out.wav");
        const std::filesystem::path said = path("said.txt");
        // A day on the Sound Blaster takes far longer than the test waits.
        ChildProgram render(
            {PLAY_MODULE_PATH, tune_, "--card", "sb", "--seconds", "86400", "--render", wav},
            {.error_file = said, .environment = {{"TMPDIR", temporary_.path()}}});
        ASSERT_TRUE(render.running()) << c.name;
        // Wait until the render has begun: the player's own folder is made and the WAV's
        // temporary file is there. (Before the folder, a check of the output's folder makes and
        // drops a temporary file of its own, so the file alone can be gone again at once.)
        const auto rendering = [&] {
            return entries(temporary_.path()) >= 1 && entries(folder_.path()) >= 3;
        };
        render.wait_until(rendering, 1000);
        EXPECT_EQ(entries(folder_.path()), 3u) << c.name;  // tune.mod, said.txt, the WAV's
        EXPECT_EQ(render.stop(c.signal), c.exit_code) << c.name;
        EXPECT_FALSE(std::filesystem::exists(wav)) << c.name;
        EXPECT_EQ(entries(folder_.path()), 2u) << c.name;
        EXPECT_EQ(entries(temporary_.path()), 0u) << c.name;
        std::filesystem::remove(said);
    }
}

}  // namespace
