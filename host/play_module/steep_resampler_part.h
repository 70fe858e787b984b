// The converter's steep resampler (tools/modconv/steep_resampling.h), an optional part
// (optional_part.h): libsoxr and the OpenMP runtime behind it in fenwaldo-steep_resampler.so,
// loaded the first time a module converted on the way in has a sample to resample, so playing
// a module of the system's own format never loads them. play-module links the converter
// without its own steep resampler (modconv_core) and this in its place.
#pragma once

#include <cstddef>
#include <vector>

struct SteepResamplerPart {
    static constexpr const char* NAME = "steep_resampler";
    std::vector<float> (*resample)(const std::vector<float>& input, double ratio, size_t wanted);
};
