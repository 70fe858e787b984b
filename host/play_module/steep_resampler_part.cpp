/*
 * Supplies the converter's resample_steeply by passing its arguments unchanged to the function in
 * the optional part's table.
 */
#include "host/play_module/steep_resampler_part.h"

#include "host/optional_part.h"
#include "tools/modconv/steep_resampling.h"

std::vector<float> modconv::resample_steeply(const std::vector<float>& input, double ratio,
                                             size_t wanted) {
    return optional_part<SteepResamplerPart>().resample(input, ratio, wanted);
}
