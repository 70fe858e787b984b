// The program file carries the tune at the offset the program was built with, also once
// installed; and its front end starts from any working directory and answers bad options.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include "demo/module_offset.h"
#include "host/temporary_folder.h"
#include "tests/support/child_program.h"
#include "tests/support/command_run.h"
#include "tune_timing.h"

namespace {

const std::filesystem::path PROGRAM_FILE = FENWALDO_PROGRAM_FILE;

void expect_tune_at_its_offset(const std::filesystem::path& program_file) {
    const std::vector<uint8_t> file = read_bytes(program_file);
    const std::vector<uint8_t> tune =
        read_bytes(std::filesystem::path(FENWALDO_SOURCE_DIR) / "assets/tune.mod");
    ASSERT_EQ(file.size(), MODULE_FILE_OFFSET + tune.size()) << program_file;
    const uint8_t* module = file.data() + MODULE_FILE_OFFSET;
    uint32_t length =
        module[1080] | module[1081] << 8 | module[1082] << 16 | uint32_t(module[1083]) << 24;
    EXPECT_EQ(length, 8888u) << "the module's own length field";
    EXPECT_TRUE(std::equal(tune.begin(), tune.end(), module))
        << "the module follows the executable part";
}

// Runs a shell command and returns its exit status.
int shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

TEST(ProgramFile, CarriesTheTuneAtItsOffset) {
    expect_tune_at_its_offset(PROGRAM_FILE);
}

TEST(ProgramFile, InstalledItStillCarriesItsTuneAndStartsFromAnywhere) {
    TemporaryFolder prefix;
    ASSERT_EQ(
        shell(std::string("'") + FENWALDO_CMAKE + "' --install " + quoted(FENWALDO_BINARY_DIR) +
              " --prefix " + quoted(prefix.path()) + " > /dev/null"),
        0);
    const auto installed = prefix.path() / "bin" / "Fenwaldo.exe";
    expect_tune_at_its_offset(installed);
    EXPECT_TRUE(std::filesystem::exists(prefix.path() / "bin" / "play-module"));
    TemporaryFolder elsewhere;
    EXPECT_EQ(shell("cd " + quoted(elsewhere.path()) + " && " + quoted(installed) +
                    " --render out --card none " + "--keys esc-down@0 > /dev/null"),
              0);
    EXPECT_TRUE(std::filesystem::exists(elsewhere.path() / "out" / "audio.wav"));
}

TEST(FrontEnd, AnswersHelpAndBadOptions) {
    const std::string program = quoted(PROGRAM_FILE);
    const CommandRun help = run_command(program + " --help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.output.find("0 done, 1 the input could not be used, 2 bad usage, 3 a run "
                               "limit reached, 128+n stopped by signal n"),
              std::string::npos)
        << help.output;
    EXPECT_EQ(shell(program + " --version > /dev/null"), 0);
    const char* bad[] = {"--card awe32",
                         "--gus-memory 300",
                         "--frames 10",
                         "--render x --frames ten",
                         "--keys tab@4",
                         "--keys esc",
                         "--max-seconds -1",
                         "--no-such-option",
                         "stray",
                         "--render x --frames 18446744073709551616"};
    for (const char* options : bad) {
        EXPECT_EQ(shell(program + " " + options + " > /dev/null 2>&1"), 2) << options;
    }
}

// Numbers are checked as typed: one line naming the option, the value and what is allowed.
TEST(FrontEnd, RefusesNumbersOutOfRangeOrNotFinite) {
    const struct {
        const char* options;
        const char* said;
    } cases[] = {
        {"--max-seconds 1e6",
         "--max-seconds: \"1e6\" is out of range; expected more than 0 and "
         "at most 86400 seconds"},
        {"--max-seconds nan", "--max-seconds: \"nan\" is not a finite number"},
        {"--max-seconds abc", "--max-seconds: \"abc\" is not a number"},
        {"--scale 40", "--scale: \"40\" is out of range"},
        {"--scale 2.5", "--scale: \"2.5\" is not a whole number"},
    };
    for (const auto& c : cases) {
        const CommandRun r =
            run_command(quoted(PROGRAM_FILE) + " " + c.options + " 2>&1 >/dev/null");
        EXPECT_EQ(r.exit_code, 2) << c.options;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    }
}

// --render makes its own folder but not a missing path above it.
TEST(FrontEnd, RenderMakesOnlyTheLastFolder) {
    TemporaryFolder output;
    const auto missing = output.path() / "missing" / "out";
    const CommandRun r = run_command(quoted(PROGRAM_FILE) + " --render " + quoted(missing) +
                                     " --card none --max-seconds 1 2>&1 >/dev/null");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.output.find((output.path() / "missing").string() + " does not exist"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(std::filesystem::exists(output.path() / "missing"));
    EXPECT_EQ(shell(quoted(PROGRAM_FILE) + " --render " + quoted(output.path() / "out") +
                    " --card none --max-seconds 1 > /dev/null 2>&1"),
              3);
    EXPECT_TRUE(std::filesystem::exists(output.path() / "out" / "audio.wav"));
}

// Frames past the end of the run are named, not silently missing.
TEST(FrontEnd, SaysWhichFramesWereNotWritten) {
    TemporaryFolder output;
    const CommandRun r =
        run_command(quoted(PROGRAM_FILE) + " --render " + quoted(output.path()) +
                    " --frames 5,99999 --card none --max-seconds 1 2>&1 >/dev/null");
    EXPECT_EQ(r.exit_code, 3);
    // The VGA's 70.09 retraces a second: the run stops at the first frame past one second.
    EXPECT_NE(r.output.find("Fenwaldo: frame 99999 was not written: the run ended at frame 70\n"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(std::filesystem::exists(output.path() / "frame-000005.png"));
}

// Stopped by SIGTERM, a render exits 143 and leaves no audio.wav, not even under its
// temporary name.
TEST(FrontEnd, ASignalEndsARenderWithoutItsAudio) {
    TemporaryFolder output;
    // With no card the tune never reaches its end: the run goes on until stopped.
    ChildProgram render(
        {PROGRAM_FILE, "--render", output.path(), "--card", "none", "--max-seconds", "86400"});
    ASSERT_TRUE(render.running());
    const auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(output.path()),
                             std::filesystem::directory_iterator());
    };
    render.wait_until([&] { return entries() != 0; });
    EXPECT_EQ(entries(), 1);  // the audio under its temporary name
    EXPECT_EQ(render.stop(SIGTERM), 143);
    EXPECT_EQ(entries(), 0);
}

TEST(FrontEnd, AMissingProgramFileIsAnErrorNamingTheFolder) {
    TemporaryFolder output, empty;
    const auto errors = output.path() / "errors.txt";
    EXPECT_EQ(shell(quoted(PROGRAM_FILE) + " --render " + quoted(output.path() / "out") +
                    " --dos-dir " + quoted(empty.path()) + " > /dev/null 2> " + quoted(errors)),
              1);
    std::vector<uint8_t> text = read_bytes(errors);
    std::string said(text.begin(), text.end());
    EXPECT_NE(said.find("Fenwaldo.exe (load code 2: the file could not be read)"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(empty.path().string()), std::string::npos) << said;
    // The failed run leaves no audio.wav, not even a part of one under a temporary name.
    EXPECT_TRUE(std::filesystem::is_empty(output.path() / "out"));
}

TEST(FrontEnd, RendersFramesAudioAndASummary) {
    TemporaryFolder output;
    const auto summary = output.path() / "summary.txt";
    EXPECT_EQ(shell(quoted(PROGRAM_FILE) + " --render " + quoted(output.path()) +
                    " --frames 5,40 --keys esc@30,esc-down@60 > " + quoted(summary)),
              0);
    EXPECT_TRUE(std::filesystem::exists(output.path() / "frame-000005.png"));
    EXPECT_TRUE(std::filesystem::exists(output.path() / "frame-000040.png"));
    EXPECT_FALSE(std::filesystem::exists(output.path() / "frame-000006.png"));
    EXPECT_GT(std::filesystem::file_size(output.path() / "audio.wav"), 44u);
    std::vector<uint8_t> text = read_bytes(summary);
    std::string said(text.begin(), text.end());
    EXPECT_NE(said.find("Rendered "), std::string::npos) << said;
    EXPECT_NE(said.find("scene two from frame 31"), std::string::npos) << said;
}

}  // namespace

namespace {

TEST(FrontEnd, StopsARunThatNeverEndsAtMaxSeconds) {
    TemporaryFolder output;
    EXPECT_EQ(shell(quoted(PROGRAM_FILE) + " --render " + quoted(output.path()) +
                    " --card none --max-seconds 2 > /dev/null 2>&1"),
              3);
}

TEST(FrontEnd, WithNoCardTheSoundIsSilenceForTheWholeRun) {
    TemporaryFolder output;
    ASSERT_EQ(shell(quoted(PROGRAM_FILE) + " --render " + quoted(output.path()) +
                    " --card none --max-seconds 1 > /dev/null 2>&1"),
              3);
    SF_INFO info{};
    SNDFILE* wav = sf_open((output.path() / "audio.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(wav, nullptr);
    // 16-bit stereo at the card's rate: about one second of frames, every one of them silent.
    std::vector<short> samples(size_t(info.frames) * 2);
    EXPECT_EQ(sf_readf_short(wav, samples.data(), info.frames), info.frames);
    sf_close(wav);
    EXPECT_EQ(info.channels, 2);
    EXPECT_NEAR(double(info.frames), 9943.0, 9943.0 * 0.03);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](short v) { return v == 0; }));
}

// Copied alone, without the parts beside it, the program still renders; a frame to save needs
// the PNG part, which it names with where it looked for it, and the render leaves no file.
TEST(FrontEnd, ACopyWithoutItsPartsRendersAndNamesThePartAFrameNeeds) {
    TemporaryFolder folder;
    const auto copy = folder.path() / "Fenwaldo.exe";
    std::filesystem::copy_file(PROGRAM_FILE, copy);
    const std::string run = quoted(copy) + " --card none --max-seconds 0.1 --render ";
    EXPECT_EQ(shell(run + quoted(folder.path() / "plain") + " > /dev/null 2>&1"), 3);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "plain" / "audio.wav"));
    const CommandRun r =
        run_command(run + quoted(folder.path() / "frames") + " --frames 1 2>&1 >/dev/null");
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find("Fenwaldo: the png part fenwaldo-png.so is missing (looked in " +
                            folder.path().string()),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "frames" / "audio.wav"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "frames" / "frame-000001.png"));
}

}  // namespace
