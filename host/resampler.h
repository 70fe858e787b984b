// Converts a stream of stereo frames from the rate of its source to a fixed output rate by
// linear interpolation. The source rate may change from one batch to the next (a program
// reprograms its timer): each frame lasts 1 / the rate of its own batch, so the stream stays
// continuous across batches.
#pragma once

#include <span>
#include <vector>

#include "host/audio_source.h"

class Resampler {
  public:
    explicit Resampler(double output_rate_hz)
        : output_rate_hz_(output_rate_hz), output_period_s_(1.0 / output_rate_hz) {}

    // Appends to `out` every output frame that `in` (at `input_rate_hz`) completes. Output runs
    // up to one input frame behind: interpolating needs the frame after each moment.
    void convert(std::span<const StereoFrame> in, double input_rate_hz,
                 std::vector<StereoFrame>& out);

    double output_rate_hz() const { return output_rate_hz_; }

  private:
    double output_rate_hz_;
    double output_period_s_;
    StereoFrame previous_{};        // the last input frame
    double previous_length_s_ = 0;  // how long it lasts: from it to the next batch's first
    double next_output_s_ = 0;      // the next output moment, from the start of `previous_`
};
