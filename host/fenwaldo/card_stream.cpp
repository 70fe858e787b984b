/*
 * Resamples the card's DAC output onto a fixed time grid by holding each value until the next
 * sample, with the held level and grid position carried from call to call.
 */
#include "host/fenwaldo/card_stream.h"

#include "platform/sound_blaster.h"

void CardStream::hold_until(VirtualTime time, std::vector<StereoFrame>& out) {
    // 0 gives -32768, 128 gives 0 and 255 gives 32512.
    const auto level = int16_t((int(held_) - 128) * 256);
    // A grid point exactly at `time` is left for the value that starts there.
    for (; next_grid_time_ < time; next_grid_time_ += CARD_STREAM_PERIOD_UNITS)
        out.push_back({level, level});
}

double CardStream::take(std::vector<StereoFrame>& out) {
    if (SoundBlaster* card = machine_.sound_blaster()) {
        const DacOutput output = card->take_output();
        size_t next = 0;
        for (const DacRun& run : output.runs) {
            for (uint32_t k = 0; k < run.count; ++k) {
                // Grid points before this sample still show the value held before it.
                hold_until(run.start + VirtualTime(k) * run.period, out);
                held_ = output.samples[next++];
            }
        }
    }
    // Without a card or new samples, the last level still fills the grid up to now.
    hold_until(machine_.now(), out);
    return CARD_STREAM_RATE_HZ;
}
