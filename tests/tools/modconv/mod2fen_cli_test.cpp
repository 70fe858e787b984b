// The command line: exit codes, the report on standard error, one-line errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/temporary_folder.h"
#include "tests/support/command_run.h"
#include "tests/tools/modconv/module_builder.h"
#include "tools/modconv/file_bytes.h"
#include "tools/modconv/mod_writer.h"
#include "tools/modconv/module_detect.h"

namespace modconv {
namespace {

// What one run left behind: its exit status and the text of standard error alone.
struct CliRun {
    int exit_code = -1;
    std::string errors;
};

// GoogleTest builds a new fixture for each test, so no test sees files that another one wrote to
// its `folder_`.
class Mod2fenCli : public testing::Test {
  protected:
    std::string path(const char* name) const { return (folder_.path() / name).string(); }

    // ASSERT_TRUE needs a function that returns void, and when it fails it leaves only this
    // helper, not the test that called it.
    void write(const char* name, const std::vector<uint8_t>& bytes) const {
        std::string error;
        ASSERT_TRUE(write_file_bytes(path(name), bytes, error)) << error;
    }

    CliRun run(const std::string& arguments) const {
        // The order of the redirections matters: standard error first takes over the captured
        // output, then standard output is discarded. The other way round both would be lost. The
        // arguments are not quoted for the shell, so paths must be free of spaces and special
        // characters.
        const CommandRun r =
            run_command(std::string(MOD2FEN_PATH) + " " + arguments + " 2>&1 >/dev/null");
        return {r.exit_code, r.output};
    }

    TemporaryFolder folder_;
};

// Command 5 with only the high digit set slides the volume up during a tone portamento. The two
// such cells, 540 and 510, are the "2 cells" the report has to count.
std::vector<uint8_t> module_with_slide_up() {
    TrackerModule m = test::make_module(4, 1);
    test::set_sample(m, 1, 100);
    m.cell(0, 0, 0) = test::cell(1, test::PERIOD_C2);
    m.cell(0, 1, 0) = test::cell(0, 0, 0x5, 0x40);
    m.cell(0, 2, 0) = test::cell(0, 0, 0x5, 0x10);
    return write_tracker_module(m);
}

TEST_F(Mod2fenCli, ConvertsAndReports) {
    write("in.mod", module_with_slide_up());
    const CliRun r = run(path("in.mod") + " " + path("out.fen"));
    // Approximations are reported on standard error but do not fail the run; only --strict, in the
    // next test, turns them into status 1.
    EXPECT_EQ(r.exit_code, 0) << r.errors;
    EXPECT_NE(r.errors.find("5xy slide up: 2 cells dropped to slide 0"), std::string::npos)
        << r.errors;
    std::string error;
    const auto out = read_file_bytes(path("out.fen"), error);
    ASSERT_TRUE(out.has_value()) << error;
    EXPECT_EQ(detect_module_kind(*out), ModuleKind::Native);
}

TEST_F(Mod2fenCli, StrictRefuses) {
    write("in.mod", module_with_slide_up());
    const CliRun r = run("--strict " + path("in.mod") + " " + path("out.fen"));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.errors.find("5xy slide up"), std::string::npos) << r.errors;
    // The refusal must come before the output is created, not after it.
    EXPECT_FALSE(std::filesystem::exists(path("out.fen")));
}

TEST_F(Mod2fenCli, MalformedInputGivesOneLine) {
    std::vector<uint8_t> bytes = module_with_slide_up();
    // 1,200 bytes hold the whole header but only 116 bytes of the pattern, so the file is
    // recognised and then found too short. The other input, missing.mod, is never written.
    bytes.resize(1200);
    write("cut.mod", bytes);
    for (const std::string& input : {path("cut.mod"), path("missing.mod")}) {
        const CliRun r = run(input + " " + path("out.fen"));
        EXPECT_EQ(r.exit_code, 1) << input;
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(r.errors.rfind("mod2fen: " + input + ": ", 0), 0u) << r.errors;
    }
    EXPECT_FALSE(std::filesystem::exists(path("out.fen")));
}

TEST_F(Mod2fenCli, HelpAndUsage) {
    // Help goes to standard output, which `run` throws away, so this calls the program directly.
    const CommandRun help = run_command(std::string(MOD2FEN_PATH) + " --help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.output.find("0 done, 1 the input could not be used, 2 bad usage"),
              std::string::npos)
        << help.output;
    EXPECT_EQ(run("--version").exit_code, 0);
}

// Usage errors are status 2 and files that cannot be used status 1, each in one line naming
// what is wrong; the input is never touched and no output appears.
// A 102 slide from C-2 is 1 a tick on the UltraSound for a sample too long to store at twice its
// rate (see effect_fitting_test.cpp); the pan commands are the UltraSound's only, and
// --stereo-separation 0 leaves them out.
TEST_F(Mod2fenCli, FitsForTheCardItIsTold) {
    TrackerModule m = test::make_module(4, 1);
    test::set_sample(m, 1, 40000, 64, 0, 40000);
    m.cell(0, 0, 0) = test::cell(1, test::PERIOD_C2);
    m.cell(0, 1, 0) = test::cell(0, 0, 0x1, 0x02);
    write("in.mod", write_tracker_module(m));
    // Reads the four bytes of channel 0 in the first pattern: a row is 4 channels of 4 bytes, so
    // row 1 starts at 1,084 + 16 = 1,100. An unreadable file gives an empty vector, which fails
    // the comparison instead of reading through an empty optional.
    const auto cell = [&](const char* file, int row) {
        std::string error;
        const auto bytes = read_file_bytes(path(file), error);
        const size_t at = 1084 + 16 * size_t(row);
        return bytes ? std::vector<uint8_t>(bytes->begin() + at, bytes->begin() + at + 4)
                     : std::vector<uint8_t>{};
    };
    // Without --card the UltraSound's rules apply. The note stays 47 because 40,000 bytes doubled
    // would pass the format's 65,534, and the free cell on row 0 takes pan 4, the place of channel
    // 0 at a separation of 50.
    EXPECT_EQ(run(path("in.mod") + " " + path("gus.fen")).exit_code, 0);
    EXPECT_EQ(cell("gus.fen", 1), (std::vector<uint8_t>{0, 0xFF, 1, 1}));
    EXPECT_EQ(cell("gus.fen", 0), (std::vector<uint8_t>{1, 47, 8, 0x40}));
    EXPECT_EQ(run("--card sb " + path("in.mod") + " " + path("sb.fen")).exit_code, 0);
    EXPECT_EQ(cell("sb.fen", 0), (std::vector<uint8_t>{1, 47, 0, 0}));
    EXPECT_EQ(run("--stereo-separation 0 " + path("in.mod") + " " + path("mono.fen")).exit_code, 0);
    EXPECT_EQ(cell("mono.fen", 0), (std::vector<uint8_t>{1, 47, 0, 0}));

    // An unknown card and a separation above 100 are usage errors, and neither may leave an output
    // file.
    EXPECT_EQ(run("--card pas " + path("in.mod") + " " + path("x.fen")).exit_code, 2);
    EXPECT_EQ(run("--stereo-separation 101 " + path("in.mod") + " " + path("x.fen")).exit_code, 2);
    EXPECT_FALSE(std::filesystem::exists(path("x.fen")));
}

// Eight named samples of 30,000 bytes fit a 256 KB UltraSound as they are, not at twice their
// rate: C-2 stays note 47 there and goes an octave up (35) with 1 MB.
TEST_F(Mod2fenCli, StoresSamplesAtTwiceTheirRateWithinTheCardsMemory) {
    // The samples take 240,000 bytes and the pattern 1,024, which fits in 262,144; doubled they
    // take 480,000, which fits only the larger card. Four times the rate is out of reach for
    // either, as 120,000 bytes pass the format's limit. Each sample gets a note because one that
    // no cell names keeps its rate.
    TrackerModule m = test::make_module(4, 1);
    for (int k = 1; k <= 8; ++k) {
        test::set_sample(m, k, 30000);
        m.cell(0, k - 1, 0) = test::cell(uint8_t(k), test::PERIOD_C2);
    }
    write("in.mod", write_tracker_module(m));
    // Byte 1,085 is the second of the first cell, its note, after the instrument at 1,084. -1
    // stands for a file that is missing or too short and equals no expected note.
    const auto first_note = [&](const char* file) {
        std::string error;
        const auto bytes = read_file_bytes(path(file), error);
        return bytes && bytes->size() > 1085 ? int((*bytes)[1085]) : -1;
    };
    EXPECT_EQ(run(path("in.mod") + " " + path("big.fen")).exit_code, 0);
    EXPECT_EQ(first_note("big.fen"), 35);
    EXPECT_EQ(run("--gus-memory 256 " + path("in.mod") + " " + path("small.fen")).exit_code, 0);
    EXPECT_EQ(first_note("small.fen"), 47);
}

TEST_F(Mod2fenCli, RefusesBadUsageAndFilesItCannotUse) {
    const std::vector<uint8_t> module = module_with_slide_up();
    write("in.mod", module);
    // The link has another name but leads to the same file, so comparing the two paths as text
    // would not be enough to protect the input.
    std::filesystem::create_symlink(path("in.mod"), path("link.mod"));
    std::filesystem::create_directory(path("folder"));
    // An ordinary open of a FIFO for reading waits until a writer appears, so a program that did
    // not check the file's type first would hang this test.
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    const std::string in = path("in.mod");
    // `said` must appear in the single line of error. Status 2 means the command line itself is
    // wrong, status 1 that a named file cannot be read or written.
    const struct {
        std::string arguments;
        int exit_code;
        const char* said;
    } cases[] = {
        {"--bogus " + in + " " + path("out.fen"), 2, "--bogus"},
        {"--gus-memory 300 " + in + " " + path("out.fen"), 2, "--gus-memory"},
        {"", 2, "an input and an output"},
        {in, 2, "an input and an output"},
        {in + " " + in, 2, "is the input file"},
        {in + " " + path("link.mod"), 2, "is the input file"},
        {path("folder") + " " + path("out.fen"), 1, "not a regular file (a folder)"},
        {path("fifo") + " " + path("out.fen"), 1, "not a regular file (a FIFO)"},
        {in + " " + path("no-folder/out.fen"), 1, "does not exist"},
        {in + " " + path("folder"), 1, "it is a folder"},
        // A device is written in place: the full one fails the run and stays a device.
        {in + " /dev/full", 1, "cannot write /dev/full: No space left on device"},
    };
    // The runs share one folder and none may succeed, so the checks after the loop cover all of
    // them at once.
    for (const auto& c : cases) {
        const CliRun r = run(c.arguments);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.arguments << ": " << r.errors;
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
        EXPECT_NE(r.errors.find(c.said), std::string::npos) << c.arguments << ": " << r.errors;
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    std::string error;
    // An input that could no longer be read would fail here too, since an empty optional equals no
    // vector.
    EXPECT_EQ(read_file_bytes(in, error), module);
    EXPECT_FALSE(std::filesystem::exists(path("out.fen")));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        ++entries;
    EXPECT_EQ(entries, 4u);  // in.mod, link.mod, folder, fifo: no temporary file left behind
}

}  // namespace
}  // namespace modconv
