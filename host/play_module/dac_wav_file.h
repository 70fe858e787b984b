// A mono WAV file of unsigned 8-bit samples, as the Sound Blaster's DAC makes them, written as
// they arrive. The header's rate is a whole number of samples per second (the timer's 9,943.18
// interrupts a second are stored as 9,943).
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <span>

class DacWavFile {
  public:
    // Throws std::runtime_error when the file cannot be created.
    DacWavFile(const std::filesystem::path& path, int rate_hz);
    ~DacWavFile();
    DacWavFile(const DacWavFile&) = delete;
    DacWavFile& operator=(const DacWavFile&) = delete;

    // Throws std::runtime_error when the samples cannot be written.
    void write(std::span<const uint8_t> samples);

  private:
    SNDFILE* file_ = nullptr;
    std::filesystem::path path_;
};
