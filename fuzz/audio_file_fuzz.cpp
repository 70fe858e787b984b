// The audio file writer: the input's first byte picks the kind of file (WAV or FLAC) and the
// samples' form (16-bit stereo, or the DAC's unsigned 8-bit mono), the next two the rate, the
// fourth how the samples are cut into writes; the rest are the samples.
//
// Promises: the finished file reads back as exactly the samples written, at its rate, and is
// the only file in its folder; a file dropped before it is finished, or refused, leaves
// nothing at all.
#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <span>
#include <stdexcept>
#include <vector>

#include "fuzz/promise.h"
#include "fuzz/scratch_folder.h"
#include "host/audio_file.h"

namespace {

size_t files_in(const std::filesystem::path& folder) {
    return size_t(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator{}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TemporaryFolder folder(SCRATCH_FOLDER_PREFIX);
    if (size < 4) return 0;
    const bool flac = (data[0] & 1) != 0;
    const bool dac = (data[0] & 2) != 0;
    const bool finished = (data[0] & 4) == 0;
    const int rate_hz = 4000 + (data[1] << 8 | data[2]) % 92000;
    const size_t piece = 1 + data[3];
    const std::span<const uint8_t> samples(data + 4, size - 4);
    const std::filesystem::path target = folder.path() / (flac ? "out.flac" : "out.wav");
    const SoundFormat format{{rate_hz, 1}, dac ? 1 : 2, dac ? 8 : 16};

    std::vector<int16_t> words(samples.size() / 4 * 2);  // whole stereo frames
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = int16_t(samples[2 * i] | samples[2 * i + 1] << 8);
    std::vector<int16_t> levels(samples.size());  // the DAC's bytes as its blocks hold them
    std::transform(samples.begin(), samples.end(), levels.begin(), dac_level);
    const std::vector<int16_t>& written_samples = dac ? levels : words;
    try {
        AudioFile file(target, format);
        const size_t step = size_t(format.channels) * piece;
        for (size_t at = 0; at < written_samples.size(); at += step) {
            const auto first = written_samples.begin() + long(at);
            const size_t count = std::min(step, written_samples.size() - at);
            file.write(SoundBlock{0, format, SoundSamples(first, first + long(count))});
        }
        if (finished) file.finish();
    } catch (const std::runtime_error&) {
        // A refusal (the FLAC encoder takes only some rates) leaves nothing behind either.
        expect(files_in(folder.path()) == 0);
        return 0;
    }
    if (!finished) {
        expect(files_in(folder.path()) == 0);
        return 0;
    }
    expect(files_in(folder.path()) == 1);
    const size_t written = dac ? samples.size() : words.size();
    if (written == 0) {  // libsndfile leaves a FLAC file of no samples empty: nothing to read
        std::filesystem::remove(target);
        return 0;
    }

    SF_INFO info{};
    SNDFILE* file = sf_open(target.c_str(), SFM_READ, &info);
    expect(file != nullptr);
    expect(info.samplerate == rate_hz && info.channels == format.channels);
    std::vector<short> read(size_t(info.frames) * size_t(info.channels));
    expect(sf_readf_short(file, read.data(), info.frames) == info.frames);
    sf_close(file);
    if (dac) {
        // Unsigned 8-bit, 0x80 the silence, read back at 16 bits.
        expect(read.size() == samples.size());
        for (size_t i = 0; i < read.size(); ++i) expect(read[i] == (int(samples[i]) - 0x80) * 256);
    } else {
        expect(std::equal(read.begin(), read.end(), words.begin(), words.end()));
    }
    std::filesystem::remove(target);
    return 0;
}
