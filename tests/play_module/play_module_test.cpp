// Whole runs of play-module with --render on small modules built in code.
#include "host/play_module/play_module.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <sstream>

#include "tests/support/module_builder.h"
#include "tests/support/temporary_folder.h"
#include "tests/tools/modconv/module_builder.h"
#include "tools/modconv/mod_writer.h"

namespace {

constexpr int ROW = 1200;  // interrupts per row at speed 6, tempo 125

struct Wav {
    int rate_hz = 0;
    int format = 0;
    std::vector<uint8_t> samples;
};

Wav read_wav(const std::filesystem::path& path) {
    Wav wav;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        ADD_FAILURE() << "no WAV at " << path;
        return wav;
    }
    wav.rate_hz = info.samplerate;
    wav.format = info.format;
    wav.samples.resize(size_t(info.frames) * size_t(info.channels));
    sf_read_raw(file, wav.samples.data(), sf_count_t(wav.samples.size()));
    sf_close(file);
    return wav;
}

// Two patterns; channel 0 starts a looping sample of constant bytes 64 on row 0 of pattern 0.
ModuleBuilder two_patterns() {
    ModuleBuilder module(4);
    module.orders({0, 1})
        .patterns(2)
        .sample(1, 100, 64, 0, 100)
        .sample_data(1, std::vector<uint8_t>(200, 64))
        .cell(0, 0, 0, {1, 47, 0, 0});
    return module;
}

struct PlayModuleTest : ::testing::Test {
    TemporaryFolder folder;
    std::ostringstream out, err;

    PlayModuleOptions render(const ModuleBuilder& module) {
        PlayModuleOptions options;
        options.module = folder.write("my song.module", module.build());
        options.render = folder.path() / "out.wav";
        return options;
    }
    int run(const PlayModuleOptions& options) { return play_module(options, out, err); }
};

TEST_F(PlayModuleTest, RendersTheDacAtTheInterruptRateUntilTheSongWouldRepeat) {
    const PlayModuleOptions options = render(two_patterns());
    ASSERT_EQ(run(options), 0) << err.str();
    const Wav wav = read_wav(*options.render);
    EXPECT_EQ(wav.rate_hz, 9943);
    EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    // One row time before the first row, then 128 rows. The DAC is sampled at each period
    // after the one it was written in, so the last interrupt's value is not in the file.
    ASSERT_EQ(wav.samples.size(), size_t(ROW + 128 * ROW - 1));
    EXPECT_EQ(wav.samples[0], 128);
    EXPECT_EQ(wav.samples[ROW - 1], 128);
    // (64 + 128 + 3 x 128) >> 2 = 144 for the music, averaged with the silent effects: 136.
    EXPECT_EQ(wav.samples[ROW], 136);
    EXPECT_EQ(wav.samples.back(), 136);
    EXPECT_NE(out.str().find("BLASTER"), std::string::npos) << "the console messages are shown";
}

TEST_F(PlayModuleTest, ATrackerModuleIsConvertedOnTheWayIn) {
    // As two_patterns(), in the tracker's format, with a break to row 32 (decimal) of the second
    // position on the first row, and a tone portamento with a volume slide up that is dropped.
    modconv::TrackerModule tracker = modconv::test::make_module(4, 2);
    modconv::test::set_sample(tracker, 1, 200, 64, 0, 200);
    tracker.samples[0].data.assign(200, 64);
    tracker.cell(0, 0, 0) = modconv::test::cell(1, modconv::test::PERIOD_C2);
    tracker.cell(0, 0, 1) = modconv::test::cell(0, 0, 0xD, 0x32);
    tracker.cell(1, 40, 2) = modconv::test::cell(0, 0, 0x5, 0x10);
    PlayModuleOptions options = render(two_patterns());
    options.module = folder.write("song.mod", modconv::write_tracker_module(tracker));

    ASSERT_EQ(run(options), 0) << err.str();
    const Wav wav = read_wav(*options.render);
    // One row time before the first row, row 0, then rows 32..63 of the second position.
    ASSERT_EQ(wav.samples.size(), size_t(ROW + 33 * ROW - 1));
    EXPECT_EQ(wav.samples[ROW], 136);  // the same mix as the module of the system's format
    const std::string message = err.str();
    EXPECT_NE(message.find("converted from a ProTracker-style module (M.K., 4 channels"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("5xy slide up: 1 cell dropped to slide 0"), std::string::npos)
        << message;
}

TEST_F(PlayModuleTest, AMalformedTrackerModuleGivesOneLine) {
    std::vector<uint8_t> bytes = modconv::write_tracker_module(modconv::test::make_module(4, 2));
    bytes.resize(1500);
    PlayModuleOptions options = render(two_patterns());
    options.module = folder.write("cut.mod", bytes);
    EXPECT_EQ(run(options), 1);
    const std::string message = err.str();
    EXPECT_NE(message.find("cut.mod: truncated"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

struct BoundCase {
    const char* name;
    uint32_t orders;
    std::optional<double> seconds;
    size_t samples;
};

TEST_F(PlayModuleTest, OrdersAndSecondsBoundTheRun) {
    const BoundCase cases[] = {
        {"one order position", 1, {}, ROW + 64 * ROW - 1},
        {"three: the song goes round once more", 3, {}, ROW + 192 * ROW - 1},
        {"one second", 0, 1.0, 9943 - 1},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayModuleOptions options = render(two_patterns());
        options.orders = c.orders;
        options.seconds = c.seconds;
        ASSERT_EQ(run(options), 0) << err.str();
        EXPECT_EQ(read_wav(*options.render).samples.size(), c.samples);
    }
}

TEST_F(PlayModuleTest, AJumpBackIsARepeatButAPatternLoopIsNot) {
    // Pattern 0 plays rows 0..1 twice (E60, E61); pattern 2 jumps back to order 1 from its
    // last row, which ends the run after order position 2.
    ModuleBuilder module = two_patterns();
    module.orders({0, 1, 2})
        .patterns(3)
        .cell(0, 0, 1, {0, 0xFF, 0x0E, 0x60})
        .cell(0, 1, 1, {0, 0xFF, 0x0E, 0x61})
        .cell(2, 63, 1, {0, 0xFF, 0x0B, 0x01});
    const PlayModuleOptions options = render(module);
    ASSERT_EQ(run(options), 0) << err.str();
    EXPECT_EQ(read_wav(*options.render).samples.size(), size_t(ROW + (66 + 64 + 64) * ROW - 1));
}

TEST_F(PlayModuleTest, ABadModuleIsNamedWithItsLoadCode) {
    ModuleBuilder module = two_patterns();
    module.song_length(0);
    const PlayModuleOptions options = render(module);
    EXPECT_EQ(run(options), 1);
    const std::string message = err.str();
    EXPECT_NE(message.find("my song.module"), std::string::npos) << message;
    EXPECT_NE(message.find("load code 1"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

TEST_F(PlayModuleTest, AMissingFileIsAnError) {
    PlayModuleOptions options = render(two_patterns());
    options.module = folder.path() / "nothing here";
    EXPECT_EQ(run(options), 1);
    EXPECT_NE(err.str().find("nothing here"), std::string::npos) << err.str();
}

TEST_F(PlayModuleTest, TheModulesFolderIsLeftAsItWas) {
    const PlayModuleOptions options = render(two_patterns());
    std::filesystem::remove(*options.render);
    PlayModuleOptions elsewhere = options;
    TemporaryFolder output;
    elsewhere.render = output.path() / "out.wav";
    ASSERT_EQ(run(elsewhere), 0) << err.str();
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

}  // namespace
