/*
 * Puts whatever blocks the card has collected onto one 15-voice time base, so the caller sees a
 * single fixed rate.
 */
#include "host/fenwaldo/gus_stream.h"

#include <utility>

double GusStream::take(std::vector<StereoFrame>& out) {
    for (const Gf1Audio& audio : card_.collect()) {
        if (audio.voices == GUS_STREAM_VOICES) {
            for (size_t i = 0; i < audio.frames(); ++i)
                out.push_back({audio.samples[2 * i], audio.samples[2 * i + 1]});
            continue;
        }
        // At 14 voices, 100 frames are 1,400 slots: 93 silent frames, with 5 slots carried on.
        slots_over_ += uint64_t(audio.frames()) * audio.voices;
        out.resize(out.size() + slots_over_ / GUS_STREAM_VOICES);
        slots_over_ %= GUS_STREAM_VOICES;
    }
    return GUS_STREAM_RATE_HZ;
}

AudioSource GusStream::source() {
    return [this](std::vector<AudioBatch>& out) {
        AudioBatch batch;
        batch.rate_hz = take(batch.frames);
        out.push_back(std::move(batch));
    };
}
