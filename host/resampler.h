// Converts a stream of stereo frames from the rate of its source to a fixed output rate by
// linear interpolation. The source rate may change from one batch to the next (a program
// reprograms its timer); the stream stays continuous across batches.
#pragma once

#include <span>
#include <vector>

#include "host/audio_source.h"

class Resampler {
public:
    explicit Resampler(double output_rate_hz) : output_rate_hz_(output_rate_hz) {}

    // Appends to `out` every output frame that `in` (at `input_rate_hz`) completes. The output
    // runs one input frame behind: interpolating needs the frame after each position.
    void convert(std::span<const StereoFrame> in, double input_rate_hz,
                 std::vector<StereoFrame>& out);

    double output_rate_hz() const { return output_rate_hz_; }

private:
    double output_rate_hz_;
    StereoFrame previous_{};
    // Position of the next output frame in input frames, counted from `previous_`.
    double position_ = 1.0;
};
