/*
 * Wraps the playing card in an AudioSource that gives one batch a call at a constant rate.
 * run_audio picks the stream, and one_rate keeps it alive inside the source and turns its samples
 * into stereo frames. Both streams carry state from call to call, the slots left over or the next
 * grid time and held level, so the batches join up.
 */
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
    static constexpr SoundFormat FORMAT = Gf1::format(GUS_VOICES);

    Gf1& card;
    uint64_t silent_slots = 0;  // voice slots of silence not yet a whole frame

    void take(SoundBlock& out) {
        for (const SoundBlock& block : card.collect()) {
            if (block.format == FORMAT) {
                out.samples.insert(out.samples.end(), block.samples.begin(), block.samples.end());
                continue;
            }
            // The rate's denominator serves as the voice count, so this product is a length in
            // voice slots; the factor 2 below is one sample for each stereo side.
            silent_slots += uint64_t(block.frames()) * uint64_t(block.format.rate.denominator);
            out.samples.resize(out.samples.size() + 2 * size_t(silent_slots / GUS_VOICES), 0);
            silent_slots %= GUS_VOICES;
        }
    }
};

struct DacGrid {
    static constexpr SoundFormat FORMAT = {{TIME_UNITS_PER_SECOND, DAC_GRID_UNITS}, 1, 8};

    Machine& machine;
    VirtualTime next_time = 0;
    int16_t held = dac_level(SoundBlaster::SILENCE);

    void take(SoundBlock& out) {
        if (SoundBlaster* card = machine.sound_blaster()) {
            for (const SoundBlock& block : card->collect()) {
                const VirtualTime period = block.format.rate.period();
                for (size_t k = 0; k < block.samples.size(); ++k) {
                    // Grid points before this sample still show the value held before it.
                    hold_until(block.start + VirtualTime(k) * period, out);
                    held = block.samples[k];
                }
            }
        }
        hold_until(machine.now(), out);
    }

    void hold_until(VirtualTime time, SoundBlock& out) {
        // The strict test leaves a grid point at exactly this time unwritten, so a sample landing
        // there sets its value. With a step of 100, next_time 200 and time 350, points 200 and 300
        // are written and 400 comes next.
        for (; next_time < time; next_time += DAC_GRID_UNITS) out.samples.push_back(held);
    }
};

template <class Stream>
RunAudio one_rate(Stream stream) {
    // Shared, so that copies of the source, such as the one render_to_files puts in its
    // HeadlessOptions, advance one stream.
    auto shared = std::make_shared<Stream>(std::move(stream));
    const AudioRate exact = Stream::FORMAT.rate;
    const int64_t common = std::gcd(exact.numerator, exact.denominator);
    const AudioRate rate = {exact.numerator / common, exact.denominator / common};
    const double rate_hz = rate.hz();
    return {[shared, rate_hz](std::vector<AudioBatch>& out) {
                SoundBlock block{0, Stream::FORMAT, {}};
                shared->take(block);
                append_frames(block, out.emplace_back(AudioBatch{rate_hz, {}}).frames);
            },
            rate_hz,
            {rate, 2, 16}};
}

}  // namespace

RunAudio run_audio(Machine& machine) {
    if (Gf1* card = machine.gf1()) return one_rate(Gf1Stream{*card});
    return one_rate(DacGrid{machine});
}
