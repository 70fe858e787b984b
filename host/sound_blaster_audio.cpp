/*
 * Each call drains the card's output, takes the period of the newest run as the batch's rate, and
 * doubles the samples of that period into left and right.
 */
#include "host/sound_blaster_audio.h"

std::vector<uint8_t> samples_at_period(const DacOutput& output, VirtualTime period) {
    std::vector<uint8_t> samples;
    size_t first = 0;
    for (const DacRun& run : output.runs) {
        if (run.period == period) {
            samples.insert(samples.end(), output.samples.begin() + long(first),
                           output.samples.begin() + long(first + run.count));
        }
        // Skipped runs move the offset too: the runs lie end to end in the samples.
        first += run.count;
    }
    return samples;
}

AudioSource sound_blaster_audio(SoundBlaster& card) {
    return [&card](std::vector<StereoFrame>& out) {
        const DacOutput output = card.take_output();
        // Without a usable period there is nothing to divide by, so no frames go out and the rate
        // is 1.0.
        if (output.runs.empty() || output.runs.back().period == 0) return 1.0;
        const VirtualTime period = output.runs.back().period;
        for (uint8_t sample : samples_at_period(output, period)) {
            // Unsigned samples centre on 128: 0 becomes -32768, 128 becomes 0, 255 becomes 32512.
            const auto level = int16_t((int(sample) - 128) * 256);
            out.push_back({level, level});
        }
        return double(TIME_UNITS_PER_SECOND) / double(period);
    };
}
