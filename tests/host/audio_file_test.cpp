// Audio files take their form from the sound blocks they are opened for, and WAV files
// written in pieces of every size read back as exactly the samples given, however the writer
// gathers them on the way (several times its own buffer here, in pieces that do not add up to
// it).
#include "host/audio_file.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/temporary_folder.h"
#include "platform/gf1.h"
#include "platform/paced_dac.h"

namespace {

constexpr VirtualTime MIXER_PERIOD = 120 * PIT_CLOCK_UNITS;

// Cuts [0, total) into pieces of the given sizes in turn, then a last piece of three, which
// only finishing the file can write.
template <class Write>
void in_pieces(size_t total, std::initializer_list<size_t> sizes, Write write) {
    size_t at = 0;
    for (size_t k = 0; at + 3 < total; ++k) {
        const size_t piece = std::min(*(sizes.begin() + k % sizes.size()), total - 3 - at);
        write(at, piece);
        at += piece;
    }
    write(at, total - at);
}

}  // namespace

TEST(AudioFile, WavFilesHoldEverySampleInOrder) {
    const TemporaryFolder folder("audio-file");
    const std::initializer_list<size_t> pieces = {1, 4937, 70001, 0, 262147, 13};

    // 16-bit stereo: 210,001 frames, 840,004 bytes.
    std::vector<int16_t> stereo(2 * 210'001);
    for (size_t i = 0; i < stereo.size(); ++i) stereo[i] = int16_t(i * 7919 + (i >> 9));
    const auto stereo_path = folder.path() / "stereo.wav";
    {
        AudioFile file(stereo_path, Gf1::format(15));
        in_pieces(stereo.size() / 2, pieces, [&](size_t at, size_t frames) {
            const auto first = stereo.begin() + long(2 * at);
            file.write(SoundBlock{0, Gf1::format(15), {first, first + long(2 * frames)}});
        });
        file.finish();
    }
    // Unsigned 8-bit mono, the DAC's form: 300,007 bytes.
    std::vector<uint8_t> mono(300'007);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = uint8_t(i * 31 + (i >> 8));
    const auto mono_path = folder.path() / "mono.wav";
    {
        AudioFile file(mono_path, PacedDac::format(MIXER_PERIOD));
        in_pieces(mono.size(), pieces, [&](size_t at, size_t bytes) {
            SoundBlock block{0, PacedDac::format(MIXER_PERIOD), SoundSamples(bytes)};
            std::transform(mono.begin() + long(at), mono.begin() + long(at + bytes),
                           block.samples.begin(), dac_level);
            file.write(block);
        });
        file.finish();
    }

    SF_INFO info{};
    SNDFILE* read = sf_open(stereo_path.c_str(), SFM_READ, &info);
    ASSERT_NE(read, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.samplerate, 41160);
    ASSERT_EQ(info.channels, 2);
    ASSERT_EQ(info.frames, sf_count_t(stereo.size() / 2));
    std::vector<short> back(stereo.size());
    EXPECT_EQ(sf_readf_short(read, back.data(), info.frames), info.frames);
    sf_close(read);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), stereo.begin()));

    info = {};
    read = sf_open(mono_path.c_str(), SFM_READ, &info);
    ASSERT_NE(read, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.samplerate, 9943);
    ASSERT_EQ(info.channels, 1);
    ASSERT_EQ(info.frames, sf_count_t(mono.size()));
    std::vector<uint8_t> bytes(mono.size());
    EXPECT_EQ(sf_read_raw(read, bytes.data(), sf_count_t(bytes.size())), sf_count_t(bytes.size()));
    sf_close(read);
    EXPECT_EQ(bytes, mono);
}

namespace {

struct Read {
    SF_INFO info{};
    std::vector<short> samples;
};

Read read_back(const std::filesystem::path& file) {
    Read read;
    SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &read.info);
    EXPECT_NE(handle, nullptr) << file;
    if (handle == nullptr) return read;
    read.samples.resize(size_t(read.info.frames * read.info.channels));
    sf_readf_short(handle, read.samples.data(), read.info.frames);
    sf_close(handle);
    return read;
}

// Each card's block written as it is: the file takes the block's rate in whole hertz, its
// channels and its resolution, and reads back as the same levels.
TEST(AudioFile, TakesItsFormFromTheStream) {
    struct Case {
        const char* name;
        SoundBlock block;
        int rate_hz;
        int channels;
        int wav_subformat;
    };
    const SoundSamples dac = {dac_level(0x80), dac_level(0xFF), dac_level(0x00), dac_level(0x81)};
    const Case cases[] = {
        {"dac.wav", {0, PacedDac::format(MIXER_PERIOD), dac}, 9'943, 1, SF_FORMAT_PCM_U8},
        {"dac.flac", {0, PacedDac::format(MIXER_PERIOD), dac}, 9'943, 1, SF_FORMAT_PCM_S8},
        {"gus.wav", {0, Gf1::format(15), {1, -1, 32767, -32768}}, 41'160, 2, SF_FORMAT_PCM_16},
        {"gus14.flac", {0, Gf1::format(14), {5, 6}}, 44'100, 2, SF_FORMAT_PCM_16},
    };
    const TemporaryFolder folder;
    for (const Case& c : cases) {
        const std::filesystem::path path = folder.path() / c.name;
        AudioFile file(path, c.block.format);
        file.write(c.block);
        file.write(c.block);
        file.finish();
        const Read read = read_back(path);
        EXPECT_EQ(read.info.samplerate, c.rate_hz) << c.name;
        EXPECT_EQ(read.info.channels, c.channels) << c.name;
        EXPECT_EQ(read.info.format & SF_FORMAT_SUBMASK, c.wav_subformat) << c.name;
        std::vector<short> expected(c.block.samples.begin(), c.block.samples.end());
        expected.insert(expected.end(), c.block.samples.begin(), c.block.samples.end());
        EXPECT_EQ(read.samples, expected) << c.name;
    }
}

TEST(AudioFile, TheDacsBytesGoIntoAWavFileAsTheyAre) {
    const TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "dac.wav";
    AudioFile file(path, PacedDac::format(MIXER_PERIOD));
    file.write({0, PacedDac::format(MIXER_PERIOD), {dac_level(0x12), dac_level(0xEF)}});
    file.finish();
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string text(bytes.begin(), bytes.end());
    const size_t data = text.find("data");
    ASSERT_NE(data, std::string::npos);
    ASSERT_EQ(bytes.size(), data + 10) << "the chunk's tag, its size and the two samples";
    EXPECT_EQ(uint8_t(bytes[data + 4]), 2) << "two bytes of samples";
    EXPECT_EQ(uint8_t(bytes[data + 8]), 0x12);
    EXPECT_EQ(uint8_t(bytes[data + 9]), 0xEF);
}

TEST(AudioFile, RefusesABlockOfAnotherForm) {
    const TemporaryFolder folder;
    AudioFile file(folder.path() / "out.wav", Gf1::format(15));
    const SoundBlock other_rate{0, Gf1::format(14), {0, 0}};
    const SoundBlock dac{0, PacedDac::format(MIXER_PERIOD), {0}};
    EXPECT_THROW(file.write(other_rate), std::invalid_argument);
    EXPECT_THROW(file.write(dac), std::invalid_argument);
}

}  // namespace

// A WAV file claims its disk space ahead of the samples; the finished file keeps only what its
// bytes fill (to the file system's 4 KiB blocks), however far ahead the claims reached. Six
// mebibytes go past the first claim.
TEST(AudioFile, AFinishedWavFileKeepsNoDiskSpaceBeyondItsBytes) {
    const TemporaryFolder folder("audio-file");
    const auto path = folder.path() / "long.wav";
    constexpr size_t FRAMES = 1'572'864;
    std::vector<int16_t> samples(2 * FRAMES);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 40503);
    {
        AudioFile file(path, Gf1::format(15));
        in_pieces(FRAMES, {4939}, [&](size_t at, size_t frames) {
            const auto first = samples.begin() + long(2 * at);
            file.write(SoundBlock{0, Gf1::format(15), {first, first + long(2 * frames)}});
        });
        file.finish();
    }
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_LE(uint64_t(status.st_blocks) * 512, (uint64_t(status.st_size) + 4095) / 4096 * 4096);
    const Read read = read_back(path);
    EXPECT_EQ(read.info.frames, sf_count_t(FRAMES));
    EXPECT_TRUE(std::equal(read.samples.begin(), read.samples.end(), samples.begin()));
}
