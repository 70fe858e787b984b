#include "tools/samples.h"

#include <algorithm>
#include <cmath>

#include "tools/noise.h"

namespace {

constexpr double RATE = 8363;  // what index 47 plays at

int8_t to_sample(double value) {
    return int8_t(std::clamp(std::lround(value * 112), -127L, 127L));
}

// One looping cycle of `length` samples from harmonic amplitudes 1, 2, 3, ...
Bytes cycle(size_t length, const std::vector<double>& harmonics, double phase_shift = 0) {
    Bytes data(length);
    double peak = 0;
    std::vector<double> wave(length);
    for (size_t i = 0; i < length; ++i) {
        double t = double(i) / double(length);
        for (size_t k = 0; k < harmonics.size(); ++k) {
            wave[i] += harmonics[k] * sine_turns(double(k + 1) * (t + phase_shift * double(k)));
        }
        peak = std::max(peak, std::fabs(wave[i]));
    }
    for (size_t i = 0; i < length; ++i) data[i] = uint8_t(to_sample(wave[i] / peak));
    return data;
}

Voice bass() {
    // A soft sawtooth: strong low harmonics that cut through a small speaker.
    return {"bass", cycle(64, {1.0, 0.55, 0.33, 0.2, 0.12, 0.07}), 0, 64, "C-3"};
}

Voice lead() {
    // A hollow pulse: one brighter cycle for the attack, then a softer one that loops.
    Bytes data = cycle(32, {1.0, 0.1, 0.5, 0.08, 0.32, 0.06, 0.2});
    Bytes sustain = cycle(32, {1.0, 0.05, 0.36, 0.04, 0.2, 0.03, 0.12});
    data.insert(data.end(), sustain.begin(), sustain.end());
    return {"lead", data, 32, 32, "C-4"};
}

Voice pad() {
    // A mellow organ tone that swells in over two cycles and loops on the third.
    Bytes data;
    for (double level : {0.55, 0.8, 1.0}) {
        Bytes one = cycle(32, {1.0, 0.45, 0.22, 0.12});
        for (uint8_t& byte : one) byte = uint8_t(int8_t(std::lround(int8_t(byte) * level)));
        data.insert(data.end(), one.begin(), one.end());
    }
    return {"pad", data, 64, 32, "C-4"};
}

Voice kick() {
    Bytes data(576);
    double phase = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        double t = double(i) / RATE;
        double frequency = 48 + 130 * exponential(-t * 45);
        phase += frequency / RATE;
        double envelope = exponential(-t * 26);
        data[i] = uint8_t(to_sample(envelope * sine_turns(phase)));
    }
    return {"kick", data, 0, 0, "C-4"};
}

Voice snare() {
    Bytes data(640);
    double phase = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        double t = double(i) / RATE;
        phase += 185 / RATE;
        double noise = lattice_value(int(i), 0, 71) * 2 - 1;
        double body = 0.45 * sine_turns(phase) * exponential(-t * 40);
        double rattle = 0.8 * noise * exponential(-t * 22);
        data[i] = uint8_t(to_sample(std::clamp(body + rattle, -1.0, 1.0)));
    }
    return {"snare", data, 0, 0, "C-4"};
}

Voice hat() {
    Bytes data(220);
    double previous = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        double t = double(i) / RATE;
        double noise = lattice_value(int(i), 1, 72) * 2 - 1;
        double bright = noise - previous;  // a crude high-pass: only the hiss is left
        previous = noise;
        data[i] = uint8_t(to_sample(0.5 * bright * exponential(-t * 70)));
    }
    return {"hat", data, 0, 0, "C-4"};
}

}  // namespace

std::vector<Voice> synthesise_voices() {
    return {bass(), lead(), pad(), kick(), snare(), hat()};
}
