/*
 * Resamples by straight lines between neighbouring input frames, carrying the last frame, its
 * length and the time of the next output over to the following call, so that batches join without
 * a seam.
 */
#include "host/resampler.h"

#include <cmath>

namespace {

// The difference is taken as int, so even -32768 to 32767 does not overflow; 0 and 100 at weight
// 0.25 give 25.
int16_t mix(int16_t a, int16_t b, double weight) {
    return int16_t(std::lround(a + (b - a) * weight));
}

}  // namespace

void Resampler::convert(std::span<const StereoFrame> in, double input_rate_hz,
                        std::vector<StereoFrame>& out) {
    if (in.empty() || input_rate_hz <= 0) return;
    const double frame_length_s = 1.0 / input_rate_hz;
    // Walk the segments between consecutive frames, starting with the one from `previous_`.
    StereoFrame from = previous_;
    double segment_start_s = 0;
    // The first segment starts at the previous batch's last frame, so it keeps that batch's frame
    // length even when the rate has changed since.
    double segment_length_s = previous_length_s_;
    for (const StereoFrame& to : in) {
        while (next_output_s_ < segment_start_s + segment_length_s) {
            const double weight = (next_output_s_ - segment_start_s) / segment_length_s;
            out.push_back({mix(from.left, to.left, weight), mix(from.right, to.right, weight)});
            next_output_s_ += output_period_s_;
        }
        segment_start_s += segment_length_s;
        segment_length_s = frame_length_s;
        from = to;
    }
    // Times are moved back so that 0 is the start of the next call's first segment: an output due
    // at 10.2 ms, with the last segment starting at 10 ms, becomes 0.2 ms. This also keeps the
    // numbers small in a long run.
    next_output_s_ -= segment_start_s;
    previous_ = in.back();
    previous_length_s_ = frame_length_s;
}
