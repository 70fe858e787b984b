#include "host/machine_audio.h"

#include <memory>

#include "platform/gf1.h"
#include "platform/sound_blaster.h"

void append_frames(const Gf1Audio& audio, std::vector<StereoFrame>& out) {
    for (size_t i = 0; i < audio.frames(); ++i)
        out.push_back({audio.samples[2 * i], audio.samples[2 * i + 1]});
}

namespace {

AudioSource sound_blaster_audio(SoundBlaster& card) {
    // A run of one sample has no spacing of its own: it goes at the rate of the run before.
    auto rate_hz = std::make_shared<double>(18.2);
    return [&card, rate_hz](std::vector<AudioBatch>& out) {
        const DacOutput output = card.take_output();
        size_t next = 0;
        for (const DacRun& run : output.runs) {
            if (run.period > 0) *rate_hz = double(TIME_UNITS_PER_SECOND) / double(run.period);
            AudioBatch batch{*rate_hz, {}};
            batch.frames.reserve(run.count);
            for (uint32_t i = 0; i < run.count && next < output.samples.size(); ++i, ++next)
                batch.frames.push_back(dac_frame(output.samples[next]));
            out.push_back(std::move(batch));
        }
    };
}

AudioSource gf1_audio(Gf1& card) {
    return [&card](std::vector<AudioBatch>& out) {
        for (const Gf1Audio& audio : card.collect()) {
            AudioBatch batch{double(Gf1Audio::VOICE_SLOTS_PER_SECOND) / double(audio.voices), {}};
            batch.frames.reserve(audio.frames());
            append_frames(audio, batch.frames);
            out.push_back(std::move(batch));
        }
    };
}

}  // namespace

AudioSource machine_audio(Machine& machine) {
    if (machine.gf1() != nullptr) return gf1_audio(*machine.gf1());
    if (machine.sound_blaster() != nullptr) return sound_blaster_audio(*machine.sound_blaster());
    return nullptr;
}
