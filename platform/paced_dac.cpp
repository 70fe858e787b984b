#include "platform/paced_dac.h"

#include <algorithm>

namespace {

// Samples the output buffer first makes room for: a little more than a frame's worth.
constexpr size_t MIN_ROOM = 256;

// The DAC's values as levels. In fixed blocks with no overlap between the two, so that the
// compiler turns the loop into vector instructions.
void convert_to_levels(const uint8_t* __restrict values, size_t count, int16_t* __restrict levels) {
    constexpr size_t BLOCK = 16;
    size_t i = 0;
    for (; i + BLOCK <= count; i += BLOCK)
        for (size_t j = 0; j < BLOCK; ++j) levels[i + j] = dac_level(values[i + j]);
    for (; i < count; ++i) levels[i] = dac_level(values[i]);
}

}  // namespace

void PacedDac::make_room() {
    const size_t count = size_t(next_sample_ - samples_.data());
    samples_.resize(std::max<size_t>(2 * count, MIN_ROOM));
    next_sample_ = samples_.data() + count;
    room_end_ = samples_.data() + samples_.size();
}

// The very first sample since power-on has no sample before it: its period is 0.
void PacedDac::start_run(VirtualTime when, VirtualTime period) {
    run_period_ = sampled_before_ ? period : 0;
    runs_.push_back({when, run_period_, size_t(next_sample_ - 1 - samples_.data())});
    sampled_before_ = true;
}

SoundFormat PacedDac::format(VirtualTime period) {
    const AudioRate rate = period == 0 ? AudioRate{} : AudioRate{TIME_UNITS_PER_SECOND, period};
    return {rate, 1, 8};
}

std::vector<SoundBlock> PacedDac::collect() {
    std::vector<SoundBlock> blocks;
    blocks.reserve(runs_.size());
    const size_t end = size_t(next_sample_ - samples_.data());
    for (size_t i = 0; i < runs_.size(); ++i) {
        const Run& run = runs_[i];
        const size_t count = (i + 1 < runs_.size() ? runs_[i + 1].first : end) - run.first;
        SoundBlock& block = blocks.emplace_back(SoundBlock{run.start, format(run.period), {}});
        block.samples.resize(count);
        convert_to_levels(samples_.data() + run.first, count, block.samples.data());
    }
    // The buffer and its room are kept for the next samples, which start a run of their own.
    runs_.clear();
    next_sample_ = samples_.data();
    run_period_ = NO_RUN;
    return blocks;
}
