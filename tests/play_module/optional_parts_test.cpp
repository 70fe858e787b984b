// What play-module loads on demand: a render of a module of the system's own format loads no
// part and neither ncurses nor libsoxr; converting a finetuned sample loads the steep
// resampler; and a program copied without its parts says which part is missing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/play_module/play_module.h"
#include "host/temporary_folder.h"
#include "tests/support/command_run.h"
#include "tests/support/loaded_libraries.h"
#include "tests/support/module_builder.h"
#include "tests/tools/modconv/module_builder.h"
#include "tools/modconv/mod_writer.h"

namespace {

std::vector<uint8_t> own_format_module() {
    ModuleBuilder module(4);
    module.orders({0})
        .patterns(1)
        .sample(1, 100, 64, 0, 100)
        .sample_data(1, std::vector<uint8_t>(200, 64))
        .cell(0, 0, 0, {1, 47, 0, 0});
    return module.build();
}

// A tracker module with a sample of finetune +1 that the song never plays: the converter keeps
// it at its own rate, resampled to its pitch by the steep resampler.
std::vector<uint8_t> finetuned_tracker_module() {
    modconv::TrackerModule tracker = modconv::test::make_module(4, 1);
    modconv::test::set_sample(tracker, 1, 400, 64, 0, 400);
    modconv::test::set_sample(tracker, 2, 400, 64, 0, 400, 1);
    tracker.cell(0, 0, 0) = modconv::test::cell(1, modconv::test::PERIOD_C2);
    return modconv::write_tracker_module(tracker);
}

TEST(OptionalParts, ARenderLoadsWhatItUsesOnly) {
    const TemporaryFolder folder("optional-parts-test");
    PlayModuleOptions options;
    options.render = folder.path() / "out.wav";
    options.seconds = 0.1;
    std::ostringstream out, err;
    options.module = folder.write("song.module", own_format_module());
    ASSERT_EQ(play_module(options, out, err), 0) << err.str();
    for (const char* library : {"fenwaldo-", "libncurses", "libtinfo", "libsoxr", "libgomp"})
        EXPECT_FALSE(library_loaded(library))
            << library << " after a render of the system's own format";

    options.module = folder.write("song.mod", finetuned_tracker_module());
    ASSERT_EQ(play_module(options, out, err), 0) << err.str();
    EXPECT_TRUE(library_loaded("fenwaldo-steep_resampler.so"));
    EXPECT_TRUE(library_loaded("libsoxr"));
    EXPECT_FALSE(library_loaded("libncurses"));
}

struct MissingPartCase {
    const char* what;
    const char* arguments;  // after the program, in the folder that holds the modules
    int exit_code;
    const char* said;  // on standard error; nullptr for nothing
};

// The program alone in a folder of its own, as a user might copy it: it finds no part. Where it
// was built it finds them (the steep resampler here, in the program itself, not a test).
TEST(OptionalParts, AProgramWithoutItsPartsSaysWhichIsMissing) {
    const TemporaryFolder folder("optional-parts-test");
    const std::filesystem::path program = folder.path() / "play-module";
    std::filesystem::copy_file(PLAY_MODULE_PATH, program);
    folder.write("song.module", own_format_module());
    folder.write("song.mod", finetuned_tracker_module());
    const CommandRun built = run_command("cd '" + folder.path().string() + "' && '" +
                                         PLAY_MODULE_PATH + "' --render built.wav song.mod 2>&1");
    EXPECT_EQ(built.exit_code, 0) << built.output;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "built.wav"));
    const bool has_script = std::system("command -v script >/dev/null") == 0;
    const MissingPartCase cases[] = {
        {"a render that needs no part", "--render out.wav song.module", 0, nullptr},
        {"a conversion that resamples", "--render out.wav song.mod", 1,
         "the steep_resampler part fenwaldo-steep_resampler.so is missing (looked in "},
        {"a window", "--window song.module", 1,
         "the window part fenwaldo-window.so is missing (looked in "},
        {"the terminal view", "song.module", 1,
         "the terminal_view part fenwaldo-terminal_view.so is missing (looked in "},
    };
    for (const MissingPartCase& c : cases) {
        const bool terminal = std::string(c.what) == "the terminal view";
        if (terminal && !has_script) continue;
        const std::string command =
            "./play-module " + std::string(c.arguments) + " 2>&1 >/dev/null";
        // The terminal view only comes up with a terminal on standard input and output.
        const std::string run =
            terminal ? "script -qec '" + std::string("./play-module ") + c.arguments + "' /dev/null"
                     : command;
        const CommandRun result =
            run_command("cd '" + folder.path().string() +
                        "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + run);
        EXPECT_EQ(result.exit_code, c.exit_code) << c.what << ": " << result.output;
        if (c.said != nullptr) {
            EXPECT_NE(result.output.find(std::string("play-module: ") + c.said), std::string::npos)
                << c.what << ": " << result.output;
            EXPECT_NE(result.output.find(folder.path().string()), std::string::npos)
                << c.what << ": the folder looked in is named: " << result.output;
        }
    }
}

}  // namespace
