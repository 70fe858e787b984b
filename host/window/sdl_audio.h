// The host's sound device, fed by pushing: the runner queues what the machine produced at every
// frame, so no state is shared with SDL's audio thread. The queue is kept short (tens of
// milliseconds) so that sound stays in step with the picture; when it runs dry it is primed
// again, when it runs over the surplus is dropped.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "host/audio_source.h"
#include "host/resampler.h"

class SdlAudio {
  public:
    // Needs SDL's audio subsystem; throws std::runtime_error when no device opens.
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Converts the batches to the device's rate and queues them.
    void queue(const std::vector<AudioBatch>& batches);

  private:
    size_t queued_frames() const;
    size_t milliseconds_to_frames(int milliseconds) const;

    SDL_AudioDeviceID device_ = 0;
    int rate_hz_ = 0;
    Resampler resampler_{48000};
    std::vector<StereoFrame> converted_;
};
