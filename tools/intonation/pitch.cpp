#include "tools/intonation/pitch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double SEARCH_OCTAVES = 0.2;
// A stretch repeats at a lag whose mean squared difference is below this share of its power.
constexpr double REPEAT_THRESHOLD = 0.1;

double mean_squared_difference(std::span<const double> x, long lag) {
    double sum = 0;
    const size_t pairs = x.size() - size_t(lag);
    for (size_t t = 0; t < pairs; ++t) {
        const double d = x[t] - x[t + size_t(lag)];
        sum += d * d;
    }
    return sum / double(pairs);
}

// The lag in [low, high] with the smallest difference, refined between integer lags by a
// parabola through the best one and its neighbours.
double best_lag(std::span<const double> x, long low, long high, double& difference) {
    long best = low;
    difference = std::numeric_limits<double>::max();
    for (long lag = low; lag <= high; ++lag) {
        const double d = mean_squared_difference(x, lag);
        if (d < difference) {
            difference = d;
            best = lag;
        }
    }
    if (best <= 1) return double(best);
    const double before = mean_squared_difference(x, best - 1);
    const double after = mean_squared_difference(x, best + 1);
    const double curve = before - 2 * difference + after;
    if (curve <= 0) return double(best);
    return double(best) + 0.5 * (before - after) / curve;
}

}  // namespace

std::optional<double> estimate_frequency(std::span<const double> samples, double rate_hz,
                                         double expected_hz) {
    const double expected_period = rate_hz / expected_hz;
    const auto longest = long(std::ceil(expected_period * std::exp2(SEARCH_OCTAVES)));
    const auto shortest =
        std::max(2L, long(std::floor(expected_period / std::exp2(SEARCH_OCTAVES))));
    if (samples.size() < size_t(2 * longest)) return std::nullopt;

    double power = 0;
    for (double v : samples) power += v * v;
    power /= double(samples.size());
    if (power == 0) return std::nullopt;

    // One period, from the first four periods' worth (enough to see it, quick to search).
    const std::span<const double> start =
        samples.first(std::min(samples.size(), size_t(4 * longest)));
    double difference = 0;
    double period = best_lag(start, shortest, longest, difference);
    if (difference > REPEAT_THRESHOLD * 2 * power) return std::nullopt;

    // Then across more and more periods, doubling up to as many as fit twice: each step finds
    // the minimum nearest to that multiple of the period so far and divides it back.
    const auto most = long(double(samples.size()) / 2 / period);
    for (long periods = 1; periods < most;) {
        periods = std::min(2 * periods, most);
        const double around = period * double(periods);
        const auto reach = long(std::ceil(period / 3));
        period = best_lag(samples, long(around) - reach, long(around) + reach, difference) /
                 double(periods);
    }
    return rate_hz / period;
}
