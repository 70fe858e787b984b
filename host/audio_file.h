// The audio files front ends write: a card's stream as it arrives, in the card's own form
// (16-bit stereo, or unsigned 8-bit mono from the Sound Blaster's DAC).
//
//     AudioFile wav("out.wav", {41160, 2, SF_FORMAT_PCM_16});
//     wav.write(frames);       // as often as audio arrives
//     wav.finish();            // only now does out.wav appear
//
// The file is a WAV file, or RF64 once it outgrows the 4 GiB a WAV file's size fields can say.
// It is written under a temporary name beside the target and renamed into place by finish(),
// so a run that fails or is stopped leaves no half-written file (output_file.h).
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <span>

#include "host/audio_source.h"
#include "tools/cli/output_file.h"

struct AudioFormat {
    int rate_hz = 0;  // whole samples a second (the DAC's 9,943.18 is stored as 9,943)
    int channels = 0;
    int encoding = SF_FORMAT_PCM_16;  // one of sndfile's SF_FORMAT_PCM_*
};

class AudioFile {
  public:
    // Throws std::runtime_error naming the file when it cannot be created.
    AudioFile(const std::filesystem::path& path, const AudioFormat& format);
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    // Each throws std::runtime_error when the samples cannot be written.
    void write(std::span<const StereoFrame> frames);  // 16-bit stereo files
    // Samples of all channels in turn, 16-bit: a card's stream as it is, without a copy.
    void write_interleaved(std::span<const int16_t> samples);
    // Bytes already in the file's encoding (unsigned 8-bit is the WAV format's own).
    void write_bytes(std::span<const uint8_t> bytes);

    // Completes the file and puts it in place. Throws std::runtime_error when it cannot.
    void finish();

  private:
    void check_written(sf_count_t written, sf_count_t wanted);

    OutputFile output_;
    SNDFILE* file_ = nullptr;
    int channels_ = 0;
};
