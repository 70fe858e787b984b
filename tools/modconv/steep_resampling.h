// The steep resampler behind ResamplingFilter::Steep (finetune_resampling.h): libsoxr, which
// keeps the band up to the top and nothing above it. It stands alone so that a program can
// load it on demand rather than at start-up: `modconv` links steep_resampling.cpp itself,
// `modconv_core` leaves the function to the program (play-module takes it from an optional
// part, so only a conversion that resamples loads libsoxr and OpenMP).
#pragma once

#include <cstddef>
#include <vector>

namespace modconv {

// `input` resampled so that `ratio` input samples become one output sample, `wanted` of them
// (silence where the filter gave fewer).
std::vector<float> resample_steeply(const std::vector<float>& input, double ratio, size_t wanted);

}  // namespace modconv
