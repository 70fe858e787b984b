/*
 * Runs libsoxr once over a whole mono buffer and returns a vector of exactly the wanted length.
 */
#include "tools/modconv/steep_resampling.h"

#include <soxr.h>

namespace modconv {

std::vector<float> resample_steeply(const std::vector<float>& input, double ratio, size_t wanted) {
    std::vector<float> output(wanted + 64, 0.0f);
    size_t done = 0;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    quality.passband_end = 0.995;
    // The ratio goes in as the input rate against an output rate of 1: 2.0 turns 1000 samples into
    // about 500.
    const soxr_error_t error =
        soxr_oneshot(ratio, 1.0, 1, input.data(), input.size(), nullptr, output.data(),
                     output.size(), &done, &io, &quality, nullptr);
    if (error != nullptr) done = 0;
    output.resize(wanted, 0.0f);  // anything soxr did not give is silence
    return output;
}

}  // namespace modconv
