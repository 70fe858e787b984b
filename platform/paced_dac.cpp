#include "platform/paced_dac.h"

#include <algorithm>
#include <cstddef>

namespace {

// Samples the output buffer first makes room for: a little more than a frame's worth.
constexpr size_t MIN_ROOM = 256;

}  // namespace

void PacedDac::make_room() {
    std::vector<uint8_t>& samples = output_.samples;
    const size_t count = size_t(next_sample_ - samples.data());
    samples.resize(std::max<size_t>(2 * count, MIN_ROOM));
    next_sample_ = samples.data() + count;
    room_end_ = samples.data() + samples.size();
}

// The very first sample since power-on has no sample before it: its period is 0.
void PacedDac::start_run(VirtualTime when, VirtualTime period) {
    output_.runs.push_back({when, sampled_before_ ? period : 0, 1});
    open_run_ = &output_.runs.back();
    sampled_before_ = true;
}

DacOutput PacedDac::take_output() {
    output_.samples.resize(size_t(next_sample_ - output_.samples.data()));
    DacOutput taken = std::move(output_);
    output_ = {};
    next_sample_ = room_end_ = nullptr;
    open_run_ = nullptr;
    return taken;
}

std::vector<uint8_t> samples_at_period(const DacOutput& output, VirtualTime period) {
    std::vector<uint8_t> samples;
    size_t first = 0;
    for (const DacRun& run : output.runs) {
        if (run.period == period)
            samples.insert(samples.end(), output.samples.begin() + long(first),
                           output.samples.begin() + long(first + run.count));
        first += run.count;
    }
    return samples;
}
