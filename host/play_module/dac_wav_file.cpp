#include "host/play_module/dac_wav_file.h"

#include <sndfile.h>

#include <stdexcept>
#include <string>

DacWavFile::DacWavFile(const std::filesystem::path& path, int rate_hz) : path_(path) {
    SF_INFO info{};
    info.samplerate = rate_hz;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file_ == nullptr) {
        throw std::runtime_error("cannot create " + path.string() + ": " + sf_strerror(nullptr));
    }
}

DacWavFile::~DacWavFile() {
    if (file_ != nullptr) sf_close(file_);
}

void DacWavFile::write(std::span<const uint8_t> samples) {
    if (samples.empty()) return;
    // Raw bytes go to the file as they are: unsigned 8-bit is the WAV format's own.
    const auto bytes = sf_count_t(samples.size());
    if (sf_write_raw(file_, samples.data(), bytes) != bytes) {
        throw std::runtime_error("cannot write " + path_.string() + ": " + sf_strerror(file_));
    }
}
