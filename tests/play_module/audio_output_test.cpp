// play-module's output by extension: WAV, FLAC and Ogg Vorbis files read back with the card's
// rate, channels and length, and "-" as a WAV stream piped into sox.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "host/play_module/play_module.h"
#include "host/temporary_folder.h"
#include "tests/support/command_run.h"
#include "tests/support/module_builder.h"

namespace {

ModuleBuilder one_note() {
    ModuleBuilder module(4);
    module.orders({0, 1}).patterns(2).sample(1, 100, 64, 0, 100).cell(0, 0, 0, {1, 47, 0, 0});
    return module;
}

struct ReadBack {
    int rate_hz = 0;
    int channels = 0;
    sf_count_t frames = 0;
    int major_format = 0;
};

ReadBack read_back(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
        return {};
    }
    sf_close(file);
    return {info.samplerate, info.channels, info.frames, info.format & SF_FORMAT_TYPEMASK};
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

}  // namespace

// One second: 9,943 interrupts of the mixer, whose last DAC value is not sampled (9,942
// samples), and 1,251 interrupts of 954 timer clocks on the UltraSound, 1.000225 s of frames
// at 41,160 a second.
TEST(AudioOutput, EveryKindOfFileHoldsTheCardsRateChannelsAndLength) {
    const TemporaryFolder folder("audio-output");
    struct Case {
        Card card;
        int rate_hz, channels;
        double seconds;  // the interrupts played, in time
    };
    const struct {
        const char* name;
        int major_format;
    } kinds[] = {
        {"out.wav", SF_FORMAT_WAV}, {"out.flac", SF_FORMAT_FLAC}, {"OUT.OGG", SF_FORMAT_OGG}};
    for (const Case c : {Case{Card::SoundBlaster, 9943, 1, 9943 * 120 / 1193182.0},
                         Case{Card::Gus, 41160, 2, 1251 * 954 / 1193182.0}}) {
        sf_count_t wav_frames = 0;
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + (c.card == Card::Gus ? " gus" : " sb"));
            PlayModuleOptions options;
            options.module = folder.write("tune.fen", one_note().build());
            options.render = folder.path() / kind.name;
            options.cards.card = c.card;
            options.seconds = 1.0;
            std::ostringstream out, err;
            ASSERT_EQ(play_module(options, out, err), 0) << err.str();
            const ReadBack file = read_back(*options.render);
            // libsndfile writes 8-bit and stereo WAV files in the extensible form.
            if (kind.major_format == SF_FORMAT_WAV)
                EXPECT_TRUE(file.major_format == SF_FORMAT_WAV ||
                            file.major_format == SF_FORMAT_WAVEX);
            else
                EXPECT_EQ(file.major_format, kind.major_format);
            EXPECT_EQ(file.rate_hz, c.rate_hz);
            EXPECT_EQ(file.channels, c.channels);
            if (wav_frames == 0) wav_frames = file.frames;
            EXPECT_EQ(file.frames, wav_frames);
            // The card's frames run on while the sound system stops it at the end: its port
            // writes take about 150 microseconds, a few frames of the UltraSound.
            EXPECT_GE(double(file.frames), c.seconds * c.rate_hz - 1);
            EXPECT_LE(double(file.frames), c.seconds * c.rate_hz + 8);
            if (std::system("command -v soxi >/dev/null") == 0) {
                const CommandRun soxi = run_command("soxi -s " + quoted(*options.render));
                EXPECT_EQ(soxi.output, std::to_string(wav_frames) + "\n");
            }
        }
    }
}

TEST(AudioOutput, AnUnknownExtensionIsRefusedBeforeAnythingIsWritten) {
    const TemporaryFolder folder("audio-output");
    PlayModuleOptions options;
    options.module = folder.write("tune.fen", one_note().build());
    options.render = folder.path() / "out.mp3";
    std::ostringstream out, err;
    EXPECT_EQ(play_module(options, out, err), 2);
    EXPECT_NE(err.str().find(".wav, .flac, .ogg"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(*options.render));
}

TEST(AudioOutput, DashIsAWavStreamThatSoxReadsFromAPipe) {
    if (std::system("command -v sox >/dev/null") != 0) GTEST_SKIP() << "sox is not installed";
    const TemporaryFolder folder("audio-output");
    const auto module = folder.write("tune.fen", one_note().build());
    // sox warns that the stream ends before its "unknown" size; what it read is the length.
    const CommandRun sox =
        run_command(std::string(PLAY_MODULE_PATH) + " " + quoted(module) +
                    " --card sb --seconds 1 --render - 2>/dev/null | sox -t wav - -n stat 2>&1");
    EXPECT_EQ(sox.exit_code, 0) << sox.output;
    EXPECT_NE(sox.output.find("Samples read:              9942"), std::string::npos) << sox.output;
}
