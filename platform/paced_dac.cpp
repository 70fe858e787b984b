#include "platform/paced_dac.h"

#include <algorithm>
#include <cstddef>

namespace {

// Samples the output buffer first makes room for: a little more than a frame's worth.
constexpr size_t MIN_ROOM = 256;

}  // namespace

void PacedDac::make_room() {
    const size_t count = size_t(next_sample_ - samples_.data());
    samples_.resize(std::max<size_t>(2 * count, MIN_ROOM));
    next_sample_ = samples_.data() + count;
    room_end_ = samples_.data() + samples_.size();
}

// The very first sample since power-on has no sample before it: its period is 0.
void PacedDac::start_run(VirtualTime when, VirtualTime period) {
    runs_.push_back({when, sampled_before_ ? period : 0, 1});
    open_run_ = &runs_.back();
    sampled_before_ = true;
}

SoundFormat PacedDac::format(VirtualTime period) {
    const AudioRate rate = period == 0 ? AudioRate{} : AudioRate{TIME_UNITS_PER_SECOND, period};
    return {rate, 1, 8};
}

std::vector<SoundBlock> PacedDac::collect() {
    std::vector<SoundBlock> blocks;
    blocks.reserve(runs_.size());
    const uint8_t* value = samples_.data();
    for (const Run& run : runs_) {
        SoundBlock& block = blocks.emplace_back(SoundBlock{run.start, format(run.period), {}});
        block.samples.resize(run.count);
        for (int16_t& level : block.samples) level = dac_level(*value++);
    }
    // The buffer is kept for the next samples.
    runs_.clear();
    samples_.clear();
    next_sample_ = room_end_ = samples_.data();
    open_run_ = nullptr;
    return blocks;
}
