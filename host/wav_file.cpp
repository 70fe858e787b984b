/*
 * Writes 16-bit stereo sound to a WAV file through libsndfile. Spans go to write_frames() as they
 * are, while a batch passes through the resampler first and then takes the same path.
 */
#include "host/wav_file.h"

#include <sndfile.h>

#include <stdexcept>
#include <string>

SNDFILE* create_wav(const std::filesystem::path& path, int rate_hz, int channels, int encoding) {
    SF_INFO info{};
    info.samplerate = rate_hz;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | encoding;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        // There is no handle to ask after a failed open, so the null one gives the error.
        throw std::runtime_error("cannot create " + path.string() + ": " + sf_strerror(nullptr));
    }
    return file;
}

WavFile::WavFile(const std::filesystem::path& path, int rate_hz)
    : file_(create_wav(path, rate_hz, 2, SF_FORMAT_PCM_16)), path_(path), resampler_(rate_hz) {}

WavFile::~WavFile() {
    sf_close(file_);
}

void WavFile::write(std::span<const StereoFrame> frames) {
    // The cast below needs frames without padding, left and right side by side.
    static_assert(sizeof(StereoFrame) == 2 * sizeof(int16_t));
    write_frames(reinterpret_cast<const int16_t*>(frames.data()), frames.size());
}

void WavFile::write_interleaved(std::span<const int16_t> samples) {
    write_frames(samples.data(), samples.size() / 2);
}

void WavFile::write_frames(const int16_t* samples, size_t frames) {
    static_assert(sizeof(int16_t) == sizeof(short));
    const auto count = sf_count_t(frames);
    // Counts frames, not samples, so a smaller result means a write cut short.
    if (sf_writef_short(file_, reinterpret_cast<const short*>(samples), count) != count) {
        throw std::runtime_error("cannot write " + path_.string() + ": " + sf_strerror(file_));
    }
}

void WavFile::write(const AudioBatch& batch) {
    // Keeps the capacity for the next batch.
    converted_.clear();
    resampler_.convert(batch.frames, batch.rate_hz, converted_);
    write(converted_);
}
