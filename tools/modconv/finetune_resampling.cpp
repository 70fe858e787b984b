#include "tools/modconv/finetune_resampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/modconv/native_module.h"
#include "tools/modconv/steep_resampling.h"
#include "tools/modconv/tracker_row.h"

namespace modconv {

namespace {

constexpr uint32_t LOOP_WINDOW = 4096;    // a loop is repeated to at least this many bytes
constexpr uint32_t FILTER_MARGIN = 2048;  // periodic input beyond the kept loop, for the filter
constexpr double CENT = 0.000578;         // 2^(1/1200) - 1
constexpr uint32_t NO_LOOP_BYTES = 2;     // a one-word loop is the tracker's "no loop"

uint32_t even(double bytes) {
    return uint32_t(std::lround(bytes / 2)) * 2;
}

// `input` resampled so that `ratio` input samples become one output sample, through a Lanczos
// kernel of three lobes (widened by the ratio when shrinking so nothing folds back). Its gentle
// roll-off keeps the top of the band and lets a little of what lies above it through, as the
// short interpolation kernels of module players do.
std::vector<float> resample_gently(const std::vector<float>& input, double ratio, size_t wanted) {
    constexpr double LOBES = 3;
    const double pi = std::acos(-1.0);
    const double scale = std::max(1.0, ratio);
    const auto kernel = [&](double x) {
        if (x == 0) return 1.0;
        if (std::abs(x) >= LOBES) return 0.0;
        return LOBES * std::sin(pi * x) * std::sin(pi * x / LOBES) / (pi * pi * x * x);
    };
    std::vector<float> output(wanted, 0.0f);
    const auto size = ptrdiff_t(input.size());
    for (size_t j = 0; j < wanted; ++j) {
        const double centre = double(j) * ratio;
        const auto first = ptrdiff_t(std::ceil(centre - LOBES * scale));
        const auto last = ptrdiff_t(std::floor(centre + LOBES * scale));
        double sum = 0;
        double weights = 0;
        for (ptrdiff_t k = first; k <= last; ++k) {
            const double weight = kernel((double(k) - centre) / scale);
            weights += weight;
            if (k >= 0 && k < size) sum += weight * input[size_t(k)];
        }
        output[j] = weights != 0 ? float(sum / weights) : 0.0f;
    }
    return output;
}

std::vector<float> resample(const std::vector<float>& input, double ratio, size_t wanted,
                            ResamplingFilter filter) {
#ifdef __EMSCRIPTEN__
    // libsoxr has no WebAssembly build: the web build's converter uses the gentle kernel
    // throughout, so a finetuned sample converted in a page can differ slightly from mod2fen's.
    (void)filter;
    return resample_gently(input, ratio, wanted);
#else
    return filter == ResamplingFilter::Gentle ? resample_gently(input, ratio, wanted)
                                              : resample_steeply(input, ratio, wanted);
#endif
}

std::vector<uint8_t> to_bytes(const std::vector<float>& values) {
    std::vector<uint8_t> bytes(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const long v = std::clamp(std::lround(values[i] * 128.0f), -128L, 127L);
        bytes[i] = uint8_t(int8_t(v));
    }
    return bytes;
}

float value(uint8_t byte) {
    return float(int8_t(byte)) / 128.0f;
}

}  // namespace

ResampledSample resample_for_finetune(const TrackerSample& in) {
    const int finetune = signed_finetune(in.finetune);
    if (finetune == 0) {
        ResampledSample out{in, 1.0};
        out.sample.finetune = 0;
        return out;
    }
    return resample_sample(in, std::pow(2.0, finetune / 96.0));
}

ResampledSample resample_sample(const TrackerSample& in, double wanted, ResamplingFilter filter) {
    ResampledSample out{in, 1.0};
    out.sample.finetune = 0;
    const auto length = uint32_t(std::min<size_t>(in.length, in.data.size()));
    if (wanted == 1.0 || length < 4) return out;

    const bool loops = in.loop_length > NO_LOOP_BYTES && in.loop_start < length;
    if (!loops) {
        const uint32_t new_length = std::max<uint32_t>(even(length / wanted), 2);
        const double ratio = double(length) / new_length;
        std::vector<float> input(length);
        for (uint32_t i = 0; i < length; ++i) input[i] = value(in.data[i]);
        out.sample.data = to_bytes(resample(input, ratio, new_length, filter));
        out.sample.length = new_length;
        out.sample.loop_start = 0;
        out.sample.loop_length = std::min<uint32_t>(in.loop_length, NO_LOOP_BYTES);
        out.pitch_factor = ratio;
        return out;
    }

    const uint32_t start = in.loop_start;
    const uint32_t body = std::min(in.loop_length, length - start);
    // As few copies as keep the loop's length in whole words within a cent of the wanted
    // pitch, within the window and the format's sample size.
    const uint32_t most = std::max<uint32_t>(1, (LOOP_WINDOW + body - 1) / body);
    uint32_t copies = 1;
    while (copies < most && (start + (copies + 1) * body) / wanted <= MAX_SAMPLE_BYTES - 4) {
        const double exact = copies * body / wanted;
        if (std::abs(even(exact) - exact) / exact < CENT) break;
        ++copies;
    }
    const uint32_t new_loop = std::max<uint32_t>(even(copies * body / wanted), 2);
    const double ratio = double(copies * body) / new_loop;
    const uint32_t new_start = even(start / ratio);

    std::vector<float> input;
    for (uint32_t i = 0; i < start; ++i) input.push_back(value(in.data[i]));
    const uint32_t repeats = copies + 1 + (FILTER_MARGIN + body - 1) / body;
    for (uint32_t r = 0; r < repeats; ++r) {
        for (uint32_t i = 0; i < body; ++i) input.push_back(value(in.data[start + i]));
    }
    out.sample.data = to_bytes(resample(input, ratio, new_start + new_loop, filter));
    out.sample.length = new_start + new_loop;
    out.sample.loop_start = new_start;
    out.sample.loop_length = new_loop;
    out.pitch_factor = ratio;
    return out;
}

}  // namespace modconv
