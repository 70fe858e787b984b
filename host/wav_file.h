// A 16-bit stereo WAV file written as audio arrives, for front ends that render to files.
// The rate is a whole number of frames per second: resample a device's own rate first
// (resampler.h) when it is not one.
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <span>

#include "host/audio_source.h"

class WavFile {
public:
    // Throws std::runtime_error when the file cannot be created.
    WavFile(const std::filesystem::path& path, int rate_hz);
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // Throws std::runtime_error when the frames cannot be written.
    void write(std::span<const StereoFrame> frames);

private:
    SNDFILE* file_ = nullptr;
    std::filesystem::path path_;
};
