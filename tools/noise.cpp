/*
 * Builds repeatable noise by hashing lattice points and blending between them, and evaluates sine
 * and the exponential from truncated power series. fractal_noise sums calls of value_noise, which
 * takes its four corners from lattice_value and so from hash32. Nothing keeps state between calls.
 */
#include "tools/noise.h"

#include <cmath>

uint32_t hash32(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u ^ x * 0x85EBCA6Bu ^ y * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double lattice_value(int x, int y, uint32_t seed) {
    // The top 24 bits over 2^24 stay below 1: the largest result is 16777215/16777216.
    return double(hash32(uint32_t(x), uint32_t(y), seed) >> 8) / double(1u << 24);
}

namespace {

double smooth(double t) {
    // The slope is zero at 0 and 1, so neighbouring cells meet without a crease.
    return t * t * (3 - 2 * t);
}

int wrap(int value, int period) {
    if (period == 0) return value;
    // The remainder takes the sign of value: -1 with period 4 gives -1, which becomes 3.
    int r = value % period;
    return r < 0 ? r + period : r;
}

}  // namespace

double value_noise(double x, double y, uint32_t seed, int period_x, int period_y) {
    double fx = std::floor(x);
    double fy = std::floor(y);
    int x0 = int(fx);
    int y0 = int(fy);
    double tx = smooth(x - fx);
    double ty = smooth(y - fy);
    auto at = [&](int dx, int dy) {
        return lattice_value(wrap(x0 + dx, period_x), wrap(y0 + dy, period_y), seed);
    };
    double top = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
    double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
    return top + (bottom - top) * ty;
}

double fractal_noise(double x, double y, int octaves, uint32_t seed, int period_x, int period_y) {
    double sum = 0;
    double weight = 0.5;
    double total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += weight * value_noise(x, y, seed + uint32_t(octave), period_x, period_y);
        total += weight;
        x *= 2;
        y *= 2;
        // Periods double along with the coordinates so that each octave still tiles; 0 stays 0,
        // meaning no tiling.
        period_x *= 2;
        period_y *= 2;
        weight *= 0.5;
    }
    return sum / total;
}

double sine_turns(double turns) {
    const double pi = 3.14159265358979323846;
    double t = turns - std::floor(turns);  // 0..1
    double sign = 1;
    // The second half turn is the first one negated: 0.7 becomes 0.2 with sign -1.
    if (t >= 0.5) {
        t -= 0.5;
        sign = -1;
    }
    if (t > 0.25) t = 0.5 - t;  // 0..0.25, where the series converges fast
    double a = 2 * pi * t;
    double a2 = a * a;
    double series =
        a *
        (1 -
         a2 / 6 * (1 - a2 / 20 * (1 - a2 / 42 * (1 - a2 / 72 * (1 - a2 / 110 * (1 - a2 / 156))))));
    return sign * series;
}

double clamp01(double value) {
    return value < 0 ? 0 : value > 1 ? 1 : value;
}

double exponential(double x) {
    // Halve the argument until the series converges at once, then square back up.
    int halvings = 0;
    // An x of 3 is halved three times to 0.375, and three squarings at the end restore the full
    // power.
    while (x > 0.5 || x < -0.5) {
        x /= 2;
        ++halvings;
    }
    double term = 1;
    double sum = 1;
    for (int k = 1; k < 14; ++k) {
        term *= x / k;
        sum += term;
    }
    for (int i = 0; i < halvings; ++i) sum *= sum;
    return sum;
}
