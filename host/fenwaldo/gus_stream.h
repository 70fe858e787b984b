// The GF1's own stream over a whole run, for the demo's WAV file: 41,160 frames a second, the
// rate the sound system runs the card at (15 voices). Frames the card made at another voice
// count (the set-up's moments at 14, during a reset) come out as silence of the same length,
// so the stream is always as long as the run.
#pragma once

#include <cstdint>
#include <vector>

#include "host/audio_source.h"
#include "platform/gf1.h"

constexpr uint32_t GUS_STREAM_VOICES = 15;
constexpr double GUS_STREAM_RATE_HZ = double(Gf1Audio::VOICE_SLOTS_PER_SECOND) / GUS_STREAM_VOICES;

class GusStream {
  public:
    explicit GusStream(Gf1& card) : card_(card) {}

    // Appends the frames made since the last call; returns the rate.
    double take(std::vector<StereoFrame>& out);
    // The same, as a runner's audio source (the stream must outlive it).
    AudioSource source();

  private:
    Gf1& card_;
    uint64_t slots_over_ = 0;  // voice slots of silence not yet a whole frame
};
