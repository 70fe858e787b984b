// WAV files written in pieces of every size read back as exactly the samples given, however
// the writer gathers them on the way (several times its own buffer here, in pieces that do not
// add up to it).
#include "host/audio_file.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <vector>

#include "host/temporary_folder.h"

namespace {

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
        AudioFile file(stereo_path, {41160, 2, SF_FORMAT_PCM_16});
        in_pieces(stereo.size() / 2, pieces, [&](size_t at, size_t frames) {
            file.write_interleaved(std::span(stereo).subspan(2 * at, 2 * frames));
        });
        file.finish();
    }
    // Unsigned 8-bit mono, the DAC's form: 300,007 bytes.
    std::vector<uint8_t> mono(300'007);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = uint8_t(i * 31 + (i >> 8));
    const auto mono_path = folder.path() / "mono.wav";
    {
        AudioFile file(mono_path, {9943, 1, SF_FORMAT_PCM_U8});
        in_pieces(mono.size(), pieces, [&](size_t at, size_t bytes) {
            file.write_bytes(std::span(mono).subspan(at, bytes));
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
