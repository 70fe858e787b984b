/*
 * Opens a stereo 16-bit device and keeps its queue between empty and a fixed limit. Each call to
 * queue measures what is still waiting, resamples the new batches into converted_ and pushes as
 * many frames as fit.
 */
#include "host/window/sdl_audio.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr int PRIME_MS = 30;  // silence queued ahead when playback starts or runs dry
constexpr int LIMIT_MS = 90;  // the queue never holds more than this

}  // namespace

SdlAudio::SdlAudio() {
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 512;
    SDL_AudioSpec obtained{};
    // Only the rate may differ from the one wanted, so the resampler is rebuilt for the rate
    // obtained.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        throw std::runtime_error(std::string("cannot open a sound device: ") + SDL_GetError());
    }
    rate_hz_ = obtained.freq;
    resampler_ = Resampler(rate_hz_);
}

SdlAudio::~SdlAudio() {
    SDL_CloseAudioDevice(device_);
}

size_t SdlAudio::queued_frames() const {
    return SDL_GetQueuedAudioSize(device_) / sizeof(StereoFrame);
}

size_t SdlAudio::milliseconds_to_frames(int milliseconds) const {
    return size_t(rate_hz_) * size_t(milliseconds) / 1000;
}

void SdlAudio::queue(const std::vector<AudioBatch>& batches) {
    converted_.clear();
    const size_t queued = queued_frames();
    // At 48,000 Hz this is 1,440 frames, put ahead of the new sound.
    if (queued == 0) converted_.resize(milliseconds_to_frames(PRIME_MS));
    for (const AudioBatch& batch : batches)
        resampler_.convert(batch.frames, batch.rate_hz, converted_);

    const size_t limit = milliseconds_to_frames(LIMIT_MS);
    // The min keeps the unsigned subtraction from wrapping. At 48,000 Hz the limit is 4,320
    // frames: with 4,000 queued, 320 more fit.
    const size_t room = limit - std::min(queued, limit);
    const size_t count = std::min(converted_.size(), room);
    if (count == 0) return;
    SDL_QueueAudio(device_, converted_.data(), Uint32(count * sizeof(StereoFrame)));
    SDL_PauseAudioDevice(device_, 0);
}
