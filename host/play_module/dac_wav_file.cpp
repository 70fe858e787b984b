#include "host/play_module/dac_wav_file.h"

#include <sndfile.h>

#include <stdexcept>
#include <string>

#include "host/wav_file.h"

DacWavFile::DacWavFile(const std::filesystem::path& path, int rate_hz)
    : file_(create_wav(path, rate_hz, 1, SF_FORMAT_PCM_U8)), path_(path) {}

DacWavFile::~DacWavFile() {
    sf_close(file_);
}

void DacWavFile::write(std::span<const uint8_t> samples) {
    if (samples.empty()) return;
    // Raw bytes go to the file as they are: unsigned 8-bit is the WAV format's own.
    const auto bytes = sf_count_t(samples.size());
    if (sf_write_raw(file_, samples.data(), bytes) != bytes) {
        throw std::runtime_error("cannot write " + path_.string() + ": " + sf_strerror(file_));
    }
}
