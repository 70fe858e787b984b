#include "host/audio_file.h"

#include <stdexcept>
#include <string>

AudioFile::AudioFile(const std::filesystem::path& path, const AudioFormat& format)
    : output_(path), channels_(format.channels) {
    SF_INFO info{};
    info.samplerate = format.rate_hz;
    info.channels = format.channels;
    // RF64, told to stay a plain WAV file while it fits in one: players read either.
    info.format = SF_FORMAT_RF64 | format.encoding;
    file_ = sf_open(output_.temporary().c_str(), SFM_WRITE, &info);
    if (file_ == nullptr) {
        throw std::runtime_error("cannot create " + path.string() + ": " + sf_strerror(nullptr));
    }
    sf_command(file_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
}

AudioFile::~AudioFile() {
    if (file_ != nullptr) sf_close(file_);
}

void AudioFile::write(std::span<const StereoFrame> frames) {
    static_assert(sizeof(StereoFrame) == 2 * sizeof(int16_t));
    write_interleaved({reinterpret_cast<const int16_t*>(frames.data()), frames.size() * 2});
}

void AudioFile::write_interleaved(std::span<const int16_t> samples) {
    static_assert(sizeof(int16_t) == sizeof(short));
    const auto frames = sf_count_t(samples.size() / size_t(channels_));
    check_written(sf_writef_short(file_, reinterpret_cast<const short*>(samples.data()), frames),
                  frames);
}

void AudioFile::write_bytes(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    const auto count = sf_count_t(bytes.size());
    check_written(sf_write_raw(file_, bytes.data(), count), count);
}

void AudioFile::check_written(sf_count_t written, sf_count_t wanted) {
    if (written != wanted) {
        throw std::runtime_error("cannot write " + output_.target().string() + ": " +
                                 sf_strerror(file_));
    }
}

void AudioFile::finish() {
    const int error = sf_close(file_);
    file_ = nullptr;
    if (error != 0) {
        throw std::runtime_error("cannot write " + output_.target().string() + ": " +
                                 sf_error_number(error));
    }
    output_.commit();
}
