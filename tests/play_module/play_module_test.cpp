// Whole runs of play-module with --render on small modules built in code.
#include "host/play_module/play_module.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/audio_source.h"
#include "host/temporary_folder.h"
#include "tests/support/module_builder.h"
#include "tests/tools/modconv/module_builder.h"
#include "tools/modconv/mod_writer.h"

namespace {

constexpr int ROW = 1200;  // interrupts per row at speed 6, tempo 125

struct Wav {
    int rate_hz = 0;
    int format = 0;
    int channels = 0;
    std::vector<uint8_t> samples;
    std::string magic;  // the first four bytes: RIFF, or RF64 past 4 GiB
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
    wav.channels = info.channels;
    const size_t bytes = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 ? 2 : 1;
    wav.samples.resize(size_t(info.frames) * size_t(info.channels) * bytes);
    sf_read_raw(file, wav.samples.data(), sf_count_t(wav.samples.size()));
    sf_close(file);
    std::ifstream stream(path, std::ios::binary);
    wav.magic.resize(4);
    stream.read(wav.magic.data(), 4);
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

    PlayModuleOptions render(const ModuleBuilder& module, Card card = Card::SoundBlaster) {
        PlayModuleOptions options;
        options.module = folder.write("my song.module", module.build());
        options.render = folder.path() / "out.wav";
        options.cards.card = card;
        return options;
    }
    int run(const PlayModuleOptions& options) { return play_module(options, out, err); }
};

TEST_F(PlayModuleTest, RendersTheDacAtTheInterruptRateUntilTheSongWouldRepeat) {
    const PlayModuleOptions options = render(two_patterns());
    ASSERT_EQ(run(options), 0) << err.str();
    const Wav wav = read_wav(*options.render);
    EXPECT_EQ(wav.rate_hz, 9943);
    EXPECT_EQ(wav.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_U8);
    EXPECT_EQ(wav.magic, "RIFF");  // a WAV file while it is smaller than 4 GiB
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
        // The song lasts 129 row times (15.6 s); 30 s of it go round it as often as needed:
        // 30 x 1,193,182 / 120 = 298,295.5, rounded to 298,296 interrupts.
        {"thirty seconds, longer than the song", 0, 30.0, 298'296 - 1},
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

// A song whose first row jumps to itself repeats after one row, but a time asked for is
// played out: 5 x 1,193,182 / 120 = 49,715.9, rounded to 49,716 interrupts.
TEST_F(PlayModuleTest, ATimeIsPlayedOutEvenWhenTheSongJumpsToItself) {
    ModuleBuilder module = two_patterns();
    module.cell(0, 0, 1, {0, 0xFF, 0x0B, 0x00});
    PlayModuleOptions options = render(module);
    options.seconds = 5.0;
    ASSERT_EQ(run(options), 0) << err.str();
    EXPECT_EQ(read_wav(*options.render).samples.size(), size_t(49'716 - 1));
}

// A render that asks for more than its limit stops there with status 3 and keeps what it
// made: 2 s of the tune, 2 x 1,193,182 / 120 = 19,886.4, rounded to 19,886 interrupts.
TEST_F(PlayModuleTest, ARenderStopsAtItsLimitAndKeepsTheFile) {
    PlayModuleOptions options = render(two_patterns());
    options.orders = 1000;
    options.render_limit_seconds = 2;
    EXPECT_EQ(run(options), 3);
    EXPECT_NE(err.str().find("stopped at the render limit, 2 seconds of the tune (1 order "
                             "position)"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(read_wav(*options.render).samples.size(), size_t(19'886 - 1));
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

// Files the loader would have taken, playing header bytes as sound: each is refused in one line
// naming the file and the reason, before the machine starts, and no WAV is left.
TEST_F(PlayModuleTest, AnIncompleteModuleIsRefusedBeforeTheMachineStarts) {
    const std::vector<uint8_t> whole = two_patterns().build();
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + 1084);
    std::vector<uint8_t> no_song = two_patterns().song_length(0).build();
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"header cut at 1,084 bytes", cut, "total length field says"},
        {"song length 0", no_song, "song length 0"},
        {"a text file", std::vector<uint8_t>(2000, 'a'), "not a ProTracker-style module"},
    };
    for (const auto& c : cases) {
        PlayModuleOptions options = render(two_patterns());
        options.module = folder.write("my song.module", c.bytes);
        err.str("");
        EXPECT_EQ(run(options), 1) << c.name;
        const std::string message = err.str();
        EXPECT_NE(message.find("my song.module"), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_FALSE(std::filesystem::exists(*options.render)) << c.name;
    }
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

// --- The UltraSound.

constexpr double GUS_ROW_FRAMES = 150.0 * 954 * 41'160 / 1'193'182;  // 4,936.35
// The first row is read on the 151st interrupt.
constexpr size_t GUS_FIRST_ROW_FRAME = size_t(151.0 * 954 * 41'160 / 1'193'182);  // 4,969

StereoFrame frame_of(const Wav& wav, size_t i) {
    auto at = [&](size_t k) { return int16_t(wav.samples[k] | wav.samples[k + 1] << 8); };
    return {at(4 * i), at(4 * i + 2)};
}

// The looping level 64 at volume 64 + 64 (0xEF40) and pan 8: the chip's gains 500 / 2,048 on
// the left and 276 / 1,024 on the right of 16,384 give 4,000 and 4,416.
TEST_F(PlayModuleTest, WithBothCardsTheUltrasoundPlaysIntoSixteenBitStereoAtItsRate) {
    const PlayModuleOptions options = render(two_patterns(), Card::Both);
    ASSERT_EQ(run(options), 0) << err.str();
    const Wav wav = read_wav(*options.render);
    EXPECT_EQ(wav.rate_hz, 41'160);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    const size_t frames = wav.samples.size() / 4;
    // 129 row times: the first row is read after one, then 128 rows play (and the shutdown's
    // few frames follow).
    EXPECT_NEAR(double(frames), 129 * GUS_ROW_FRAMES, 20.0);
    EXPECT_EQ(frame_of(wav, 0), (StereoFrame{0, 0}));
    EXPECT_EQ(frame_of(wav, GUS_FIRST_ROW_FRAME - 10), (StereoFrame{0, 0}));
    EXPECT_EQ(frame_of(wav, GUS_FIRST_ROW_FRAME + 10), (StereoFrame{4000, 4416}));
    EXPECT_EQ(frame_of(wav, frames - 100), (StereoFrame{4000, 4416}));
    EXPECT_NE(out.str().find("ULTRASND (port 240h)"), std::string::npos) << out.str();
}

TEST_F(PlayModuleTest, SecondsCountInTheUltrasoundsTimerInterrupts) {
    PlayModuleOptions options = render(two_patterns(), Card::Gus);
    options.seconds = 1.0;
    ASSERT_EQ(run(options), 0) << err.str();
    // 1,251 interrupts of 954 clocks.
    EXPECT_NEAR(double(read_wav(*options.render).samples.size() / 4),
                1'251.0 * 954 * 41'160 / 1'193'182, 20.0);
}

TEST_F(PlayModuleTest, TheHostsSettingsPlaceTheCards) {
    const struct {
        Card card;
        std::optional<std::string> ultrasnd, blaster;
        const char* console;
    } cases[] = {
        {Card::Both, "260,1,1,11,5", {}, "ULTRASND (port 260h)"},
        {Card::SoundBlaster, "260,1,1,11,5", "A240 I5 D1", "BLASTER (port 240h)"},
    };
    for (const auto& c : cases) {
        PlayModuleOptions options = render(two_patterns(), c.card);
        options.cards.ultrasnd = c.ultrasnd;
        options.cards.blaster = c.blaster;
        options.orders = 1;
        out.str("");
        ASSERT_EQ(run(options), 0) << err.str();
        EXPECT_NE(out.str().find(c.console), std::string::npos) << out.str();
    }
}

TEST_F(PlayModuleTest, UnusableSettingsAreRefused) {
    const struct {
        std::optional<std::string> ultrasnd, blaster;
        uint32_t gus_memory_kb;
        const char* named;
    } cases[] = {
        {"24O,3,3,5,5", {}, 1024, "ULTRASND=24O"},
        {{}, "I5 D1", 1024, "BLASTER=I5 D1"},
        {{}, {}, 300, "300"},
        // Ports the host could fit a card at, where the sound system never looks for one.
        {"2A0,3,3,5,5",
         {},
         1024,
         "ULTRASND=2A0,3,3,5,5 names port 2A0h, where the sound "
         "system never looks: it finds cards at 210h to 280h"},
        {"200,3,3,5,5", {}, 1024, "port 200h"},
        {{}, "A290 I7 D1", 1024, "BLASTER=A290 I7 D1 names port 290h"},
    };
    for (const auto& c : cases) {
        PlayModuleOptions options = render(two_patterns(), Card::Both);
        options.cards.ultrasnd = c.ultrasnd;
        options.cards.blaster = c.blaster;
        options.cards.gus_memory_kb = c.gus_memory_kb;
        err.str("");
        EXPECT_EQ(run(options), 2);
        EXPECT_NE(err.str().find(c.named), std::string::npos) << err.str();
    }
}

TEST_F(PlayModuleTest, AModuleLargerThanTheCardsMemoryDoesNotLoad) {
    ModuleBuilder module = two_patterns();
    module.sample(2, 65'535, 64).sample(3, 65'535, 64);  // 262 KB of samples
    PlayModuleOptions options = render(module, Card::Gus);
    options.cards.gus_memory_kb = 256;
    EXPECT_EQ(run(options), 1);
    EXPECT_NE(err.str().find("load code 4"), std::string::npos) << err.str();
    options.cards.gus_memory_kb = 512;
    options.orders = 1;
    EXPECT_EQ(run(options), 0) << err.str();
}

TEST_F(PlayModuleTest, RenderingNeedsACard) {
    EXPECT_EQ(run(render(two_patterns(), Card::None)), 2);
    EXPECT_NE(err.str().find("--card none"), std::string::npos) << err.str();
}

}  // namespace

// --mute and --solo in a render: the rendered file is that of the module with the other
// channels emptied. Channel 0 plays a constant 64 from row 0; channel 1 a constant 32.
TEST_F(PlayModuleTest, MuteAndSoloRendersEqualTheModuleWithThoseChannelsEmptied) {
    ModuleBuilder both = two_patterns();
    both.sample(2, 100, 64, 0, 100)
        .sample_data(2, std::vector<uint8_t>(200, 32))
        .cell(0, 0, 1, {2, 47, 0, 0});
    struct Case {
        uint8_t muted;
        ModuleBuilder alone;
    };
    ModuleBuilder first_alone = both;
    first_alone.cell(0, 0, 1, {});
    ModuleBuilder second_alone = both;
    second_alone.cell(0, 0, 0, {});
    for (const Case& c : {Case{0b10, first_alone}, Case{uint8_t(~0b10), second_alone}}) {
        PlayModuleOptions options = render(both);
        options.muted = c.muted;
        ASSERT_EQ(run(options), 0) << err.str();
        const Wav muted = read_wav(*options.render);
        ASSERT_EQ(run(render(c.alone)), 0) << err.str();
        const Wav alone = read_wav(*options.render);
        EXPECT_EQ(muted.samples, alone.samples);
        ASSERT_EQ(run(render(both)), 0) << err.str();
        EXPECT_NE(read_wav(*options.render).samples, alone.samples);
    }
}
