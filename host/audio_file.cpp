#include "host/audio_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Large enough that the kernel's cost per write no longer shows, small enough to stay in the
// processor's cache between the card's samples and the kernel's copy.
constexpr size_t PENDING_BYTES = size_t(1) << 18;

// A WAV file claims its disk space ahead of the samples, at least 1 and at most 64 MiB at a
// time (fallocate, keeping the file's size): the file system then records a few large extents
// instead of reserving every block as a write reaches it, which took a third of the kernel's
// time spent on the writes.
constexpr uint64_t MIN_CLAIM_BYTES = uint64_t(1) << 20;
constexpr uint64_t MAX_CLAIM_BYTES = uint64_t(64) << 20;

int sndfile_format(AudioContainer container, int encoding) {
    switch (container) {
        case AudioContainer::Flac:
            // FLAC stores signed samples: 8-bit is written as signed 8-bit.
            return SF_FORMAT_FLAC | (encoding == SF_FORMAT_PCM_U8 ? SF_FORMAT_PCM_S8 : encoding);
        case AudioContainer::Ogg:
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        default:
            // RF64, told to stay a plain WAV file while it fits in one: players read either.
            return SF_FORMAT_RF64 | encoding;
    }
}

void put_le(std::array<uint8_t, 44>& header, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) header[at + size_t(i)] = uint8_t(value >> (8 * i));
}

struct AudioFormat {
    int rate_hz = 0;
    int channels = 0;
    int encoding = SF_FORMAT_PCM_16;  // one of sndfile's SF_FORMAT_PCM_*
};

AudioFormat file_format(const SoundFormat& stream) {
    return {int(stream.rate.whole_hz()), stream.channels,
            stream.bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16};
}

// The canonical 44-byte header of a PCM WAV file (the RIFF, "fmt " and "data" chunks of the
// RIFF WAVE format), its two sizes set to 0xFFFFFFFF for "unknown".
std::array<uint8_t, 44> stream_header(const AudioFormat& format) {
    const int bytes_per_sample = format.encoding == SF_FORMAT_PCM_U8 ? 1 : 2;
    const auto block = uint32_t(format.channels * bytes_per_sample);
    std::array<uint8_t, 44> header{};
    const auto tag = [&](size_t at, const char* text) { std::copy_n(text, 4, &header[at]); };
    tag(0, "RIFF");
    put_le(header, 4, 0xFFFFFFFF, 4);
    tag(8, "WAVE");
    tag(12, "fmt ");
    put_le(header, 16, 16, 4);  // the format chunk's size
    put_le(header, 20, 1, 2);   // PCM
    put_le(header, 22, uint32_t(format.channels), 2);
    put_le(header, 24, uint32_t(format.rate_hz), 4);
    put_le(header, 28, uint32_t(format.rate_hz) * block, 4);
    put_le(header, 32, block, 2);
    put_le(header, 34, uint32_t(8 * bytes_per_sample), 2);
    tag(36, "data");
    put_le(header, 40, 0xFFFFFFFF, 4);
    return header;
}

}  // namespace

std::optional<AudioContainer> audio_container(const std::filesystem::path& target) {
    if (target == "-") return AudioContainer::WavStream;
    std::string extension = target.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension.empty() || extension == ".wav") return AudioContainer::Wav;
    if (extension == ".flac") return AudioContainer::Flac;
    if (extension == ".ogg") return AudioContainer::Ogg;
    return std::nullopt;
}

AudioFile::AudioFile(const std::filesystem::path& path, const SoundFormat& stream)
    : target_(path), format_(stream), channels_(stream.channels), eight_bits_(stream.bits == 8) {
    const AudioFormat format = file_format(stream);
    const std::optional<AudioContainer> container = audio_container(path);
    if (!container) {
        throw std::runtime_error("cannot write " + path.string() + ": not a kind of audio file " +
                                 "known by its name (" + AUDIO_CONTAINERS_HELP + ")");
    }
    if (*container == AudioContainer::WavStream) {
        stream_ = stdout;
        raw_bytes_ = true;
        const std::array<uint8_t, 44> header = stream_header(format);
        write_stream(header.data(), header.size());
        return;
    }
    raw_bytes_ = *container == AudioContainer::Wav;
    if (raw_bytes_) pending_.reserve(PENDING_BYTES);
    output_.emplace(path);
    SF_INFO info{};
    info.samplerate = format.rate_hz;
    info.channels = format.channels;
    info.format = sndfile_format(*container, format.encoding);
    // Opened without truncating (the temporary file is new and empty): on ext4 a truncation
    // to zero makes the close wait for the whole file's blocks to be allocated, a flush that
    // costs a long render more than writing it did.
    const int descriptor = open(output_->temporary().c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
    if (raw_bytes_) descriptor_ = descriptor;
    file_ = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);  // closes it, whatever happens
    if (file_ == nullptr) {
        throw std::runtime_error("cannot create " + path.string() + ": " + sf_strerror(nullptr));
    }
    if (*container == AudioContainer::Wav)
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
    static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
    if (stream_ != nullptr) {
        write_stream(samples.data(), samples.size() * sizeof(int16_t));
        return;
    }
    const auto frames = sf_count_t(samples.size() / size_t(channels_));
    if (raw_bytes_) {
        write_raw(samples.data(), size_t(frames) * size_t(channels_) * sizeof(int16_t));
        return;
    }
    check_written(sf_writef_short(file_, reinterpret_cast<const short*>(samples.data()), frames),
                  frames);
}

void AudioFile::write(const SoundBlock& block) {
    if (block.format != format_) {
        throw std::invalid_argument("cannot write " + target_.string() +
                                    ": a block of another rate or form than the file's");
    }
    // FLAC and Vorbis take 8-bit samples as the 16-bit levels they are.
    if (!eight_bits_ || !raw_bytes_) return write_interleaved(block.samples);
    if (block.samples.empty()) return;
    bytes_.resize(block.samples.size());
    std::transform(block.samples.begin(), block.samples.end(), bytes_.begin(), dac_value);
    if (stream_ != nullptr) {
        write_stream(bytes_.data(), bytes_.size());
        return;
    }
    write_raw(bytes_.data(), bytes_.size());
}

void AudioFile::write_raw(const void* data, size_t bytes) {
    const auto* from = static_cast<const uint8_t*>(data);
    pending_.insert(pending_.end(), from, from + bytes);
    if (pending_.size() < PENDING_BYTES) return;
    claim_space(pending_.size());  // a file that never fills the buffer claims nothing
    flush_pending();
}

void AudioFile::flush_pending() {
    if (pending_.empty()) return;
    const auto count = sf_count_t(pending_.size());
    check_written(sf_write_raw(file_, pending_.data(), count), count);
    pending_.clear();
}

void AudioFile::claim_space(size_t bytes) {
    if (descriptor_ < 0) return;
    const off_t at = lseek(descriptor_, 0, SEEK_CUR);
    if (at < 0) {  // a pipe or a device, written in place
        descriptor_ = -1;
        return;
    }
    const auto end = uint64_t(at) + bytes;
    if (end <= claimed_) return;
    // As much again as the file holds, within limits: a long render claims a few times.
    const uint64_t more = std::clamp<uint64_t>(end, MIN_CLAIM_BYTES, MAX_CLAIM_BYTES);
    // Only a hint: where the file system cannot, the blocks are allocated as they are written.
    if (fallocate(descriptor_, FALLOC_FL_KEEP_SIZE, off_t(claimed_),
                  off_t(end + more - claimed_)) != 0) {
        descriptor_ = -1;
        return;
    }
    claimed_ = end + more;
}

void AudioFile::write_stream(const void* data, size_t bytes) {
    if (std::fwrite(data, 1, bytes, stream_) != bytes)
        throw std::runtime_error("cannot write the WAV stream to standard output");
}

void AudioFile::check_written(sf_count_t written, sf_count_t wanted) {
    if (written != wanted) {
        throw std::runtime_error("cannot write " + target_.string() + ": " + sf_strerror(file_));
    }
}

// The claimed blocks past the end stay with the file until it is cut to its own length.
void AudioFile::give_back_space() {
    const std::filesystem::path& file = output_->temporary();
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (error || truncate(file.c_str(), off_t(size)) != 0)
        throw std::runtime_error("cannot write " + target_.string() + ": " +
                                 std::strerror(error ? error.value() : errno));
}

void AudioFile::finish() {
    if (stream_ != nullptr) {
        if (std::fflush(stream_) != 0)
            throw std::runtime_error("cannot write the WAV stream to standard output");
        return;
    }
    flush_pending();
    const int error = sf_close(file_);
    file_ = nullptr;
    if (error != 0) {
        throw std::runtime_error("cannot write " + target_.string() + ": " +
                                 sf_error_number(error));
    }
    if (claimed_ != 0) give_back_space();
    output_->commit();
}
