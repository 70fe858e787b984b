#include "host/resampler.h"

#include <cmath>

namespace {

int16_t mix(int16_t a, int16_t b, double weight) {
    return int16_t(std::lround(a + (b - a) * weight));
}

}  // namespace

void Resampler::convert(std::span<const StereoFrame> in, double input_rate_hz,
                        std::vector<StereoFrame>& out) {
    if (in.empty() || input_rate_hz <= 0) return;
    const double step = input_rate_hz / output_rate_hz_;
    // Frame k of the batch is at position k + 1; `previous_` is at position 0.
    const auto at = [&](size_t index) { return index == 0 ? previous_ : in[index - 1]; };
    const auto count = double(in.size());
    while (position_ < count) {
        const auto index = size_t(position_);
        const double weight = position_ - double(index);
        const StereoFrame a = at(index);
        const StereoFrame b = at(index + 1);
        out.push_back({mix(a.left, b.left, weight), mix(a.right, b.right, weight)});
        position_ += step;
    }
    position_ -= count;
    previous_ = in.back();
}
