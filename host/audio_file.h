// The audio files front ends write: a card's stream as it arrives, in the form the stream
// says it has (platform/sound_block.h): 16-bit stereo from the GF1, unsigned 8-bit mono from
// the Sound Blaster's DAC, at the stream's rate in whole hertz (the DAC's 9,943.18 as 9,943).
//
//     AudioFile wav("out.wav", Gf1::format(15));
//     wav.write(block);        // as often as audio arrives, blocks of that form
//     wav.finish();            // only now does out.wav appear
//
// The kind of file goes by the target's extension (audio_container): ".flac" FLAC, ".ogg" Ogg
// Vorbis, anything else a WAV file, or RF64 once it outgrows the 4 GiB a WAV file's size fields
// can say. A file is written under a temporary name beside the target and renamed into place by
// finish(), so a run that fails or is stopped leaves no half-written file (output_file.h).
// The target "-" is a WAV stream on standard output, for a pipe: its size fields say "unknown"
// (0xFFFFFFFF), as streaming writers do, since a pipe cannot be rewound to fill them in.
//
// A WAV file's samples are gathered and written a quarter of a mebibyte at a time:
// a card hands over a few kilobytes per row, and the kernel spends half as long on a file
// written in large pieces as on one written in pieces that small.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/audio_source.h"
#include "platform/sound_block.h"
#include "tools/cli/output_file.h"

enum class AudioContainer { Wav, Flac, Ogg, WavStream };

// The container a target's name asks for: "-" the WAV stream, ".wav" (or no extension) WAV,
// ".flac", ".ogg" (any case); nullopt for any other extension.
std::optional<AudioContainer> audio_container(const std::filesystem::path& target);
// The names audio_container takes, for messages.
constexpr const char* AUDIO_CONTAINERS_HELP = ".wav, .flac, .ogg, or - for standard output";

class AudioFile {
  public:
    // Throws std::runtime_error naming the file when it cannot be created or its extension
    // names no container audio_container knows. The samples are 16-bit or, for 8 bits, the
    // WAV format's own unsigned 8-bit encoding (0x80 the silence; signed 8-bit in FLAC).
    AudioFile(const std::filesystem::path& path, const SoundFormat& format);
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    // Each throws std::runtime_error when the samples cannot be written.
    void write(std::span<const StereoFrame> frames);  // 16-bit stereo files
    // A block of the file's form, as it is; throws std::invalid_argument for one of another.
    void write(const SoundBlock& block);

    // Completes the file and puts it in place. Throws std::runtime_error when it cannot.
    void finish();

  private:
    // Samples of all channels in turn, 16-bit levels.
    void write_interleaved(std::span<const int16_t> samples);
    void check_written(sf_count_t written, sf_count_t wanted);
    void write_stream(const void* data, size_t bytes);
    // WAV: the bytes as they stand in the file, gathered into `pending_`.
    void write_raw(const void* data, size_t bytes);
    void flush_pending();
    // WAV: disk space for the next `bytes` bytes and more, claimed ahead of them.
    void claim_space(size_t bytes);
    void give_back_space();

    std::filesystem::path target_;
    std::optional<OutputFile> output_;  // none for the stream
    SNDFILE* file_ = nullptr;
    std::FILE* stream_ = nullptr;
    SoundFormat format_;
    int channels_ = 0;
    bool eight_bits_ = false;
    bool raw_bytes_ = false;        // samples go into the file as they are (WAV)
    std::vector<uint8_t> pending_;  // WAV bytes not yet written, whole frames
    std::vector<uint8_t> bytes_;    // 8-bit samples as the DAC's bytes, for the raw writes
    int descriptor_ = -1;           // WAV: the open file, while space can be claimed for it
    uint64_t claimed_ = 0;          // WAV: the file's bytes its claimed space holds
};
