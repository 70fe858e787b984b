// A 16-bit stereo WAV file written as audio arrives, for front ends that render to files.
// Batches at other rates than the file's are converted on the way in (resampler.h).
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "host/audio_source.h"
#include "host/resampler.h"

// Creates the WAV file `path` for writing, SF_FORMAT_WAV | `encoding` (one of sndfile's
// SF_FORMAT_PCM_*); throws std::runtime_error naming the file when it cannot be created.
SNDFILE* create_wav(const std::filesystem::path& path, int rate_hz, int channels, int encoding);

class WavFile {
  public:
    static constexpr int DEFAULT_RATE_HZ = 44100;

    // Throws std::runtime_error when the file cannot be created.
    explicit WavFile(const std::filesystem::path& path, int rate_hz = DEFAULT_RATE_HZ);
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // Each throws std::runtime_error when the frames cannot be written.
    void write(std::span<const StereoFrame> frames);  // already at the file's rate
    // Left and right samples in turn, already at the file's rate: a card's own stream goes
    // to the file as it is, without a copy.
    void write_interleaved(std::span<const int16_t> samples);
    void write(const AudioBatch& batch);

  private:
    // `frames` pairs of left and right samples.
    void write_frames(const int16_t* samples, size_t frames);

    SNDFILE* file_ = nullptr;
    std::filesystem::path path_;
    Resampler resampler_;
    std::vector<StereoFrame> converted_;
};
