#include "host/fenwaldo/run_audio.h"

#include <memory>
#include <numeric>
#include <utility>

#include "host/machine_audio.h"
#include "platform/gf1.h"
#include "platform/sound_blaster.h"
#include "sound/drivers/mixer.h"
#include "sound/hardware/gus_card.h"

namespace {

constexpr VirtualTime DAC_GRID_UNITS = MIXER_TIMER_DIVISOR * PIT_CLOCK_UNITS;

struct Gf1Stream {
    static constexpr AudioRate RATE = {Gf1Audio::VOICE_SLOTS_PER_SECOND, GUS_VOICES};

    Gf1& card;
    uint64_t silent_slots = 0;  // voice slots of silence not yet a whole frame

    void take(std::vector<StereoFrame>& out) {
        for (const Gf1Audio& audio : card.collect()) {
            if (audio.voices == GUS_VOICES) {
                append_frames(audio, out);
                continue;
            }
            silent_slots += uint64_t(audio.frames()) * audio.voices;
            out.resize(out.size() + size_t(silent_slots / GUS_VOICES));
            silent_slots %= GUS_VOICES;
        }
    }
};

struct DacGrid {
    static constexpr AudioRate RATE = {TIME_UNITS_PER_SECOND, DAC_GRID_UNITS};

    Machine& machine;
    VirtualTime next_time = 0;
    uint8_t held = 0x80;  // the DAC's silence

    void take(std::vector<StereoFrame>& out) {
        if (SoundBlaster* card = machine.sound_blaster()) {
            const DacOutput output = card->take_output();
            size_t next = 0;
            for (const DacRun& run : output.runs) {
                for (uint32_t k = 0; k < run.count; ++k) {
                    // Grid points before this sample still show the value held before it.
                    hold_until(run.start + VirtualTime(k) * run.period, out);
                    held = output.samples[next++];
                }
            }
        }
        hold_until(machine.now(), out);
    }

    void hold_until(VirtualTime time, std::vector<StereoFrame>& out) {
        for (; next_time < time; next_time += DAC_GRID_UNITS) out.push_back(dac_frame(held));
    }
};

template <class Stream>
RunAudio one_rate(Stream stream) {
    auto shared = std::make_shared<Stream>(std::move(stream));
    const int64_t common = std::gcd(Stream::RATE.numerator, Stream::RATE.denominator);
    const AudioRate rate = {Stream::RATE.numerator / common, Stream::RATE.denominator / common};
    const double rate_hz = double(rate.numerator) / double(rate.denominator);
    return {[shared, rate_hz](std::vector<AudioBatch>& out) {
                AudioBatch batch{rate_hz, {}};
                shared->take(batch.frames);
                out.push_back(std::move(batch));
            },
            rate_hz, rate};
}

}  // namespace

RunAudio run_audio(Machine& machine) {
    if (Gf1* card = machine.gf1()) return one_rate(Gf1Stream{*card});
    return one_rate(DacGrid{machine});
}
