#include "tools/samples.h"

#include <algorithm>
#include <cmath>

#include "tools/noise.h"

namespace {

constexpr double RATE = 8363;  // what index 47 plays at

int8_t to_sample(double value) {
    return int8_t(std::clamp(std::lround(value * 112), -127L, 127L));
}

// `cycles` whole cycles in `length` samples from harmonic amplitudes 1, 2, 3, ..., peaking at
// the full level: a loop of all `length` samples repeats seamlessly.
Bytes cycles(size_t length, size_t count, const std::vector<double>& harmonics) {
    Bytes data(length);
    double peak = 0;
    std::vector<double> wave(length);
    for (size_t i = 0; i < length; ++i) {
        const double t = double(i * count) / double(length);
        for (size_t k = 0; k < harmonics.size(); ++k)
            wave[i] += harmonics[k] * sine_turns(double(k + 1) * t);
        peak = std::max(peak, std::fabs(wave[i]));
    }
    for (size_t i = 0; i < length; ++i) data[i] = uint8_t(to_sample(wave[i] / peak));
    return data;
}

// The melodic voices are loops of 106 bytes holding one, two and four cycles. Neither card's
// pitch table is exactly equal-tempered: the UltraSound's frequency values are whole numbers
// whose lowest bit the GF1 ignores, so a value near 200 is only good to about 8 cents, and the
// Sound Blaster's mixer drops the part of a step that passes a loop's end, which flattens a
// note by about 0.087 x f / k cents for k cycles in the loop. Base notes of D#2, D#3 and D#4
// put every note of the tune on table entries 26..46, where both tables are fine, and a loop
// of 106 bytes (78.9 Hz at 8,363 bytes a second) sets all three voices within 9 cents of each
// other on the UltraSound and 15 on the Sound Blaster (tools/intonation measures it).
constexpr size_t MELODIC_LOOP = 106;

Voice bass() {
    // A soft sawtooth: strong low harmonics that cut through a small speaker.
    return {"bass", cycles(MELODIC_LOOP, 1, {1.0, 0.55, 0.33, 0.2, 0.12, 0.07}), 0, MELODIC_LOOP,
            "D#2"};
}

Voice lead() {
    // A hollow pulse: odd harmonics, the even ones faint.
    return {"lead", cycles(MELODIC_LOOP, 4, {1.0, 0.05, 0.36, 0.04, 0.2, 0.03, 0.12}), 0,
            MELODIC_LOOP, "D#4"};
}

Voice pad() {
    // A mellow organ tone; the tune swells it in with volume slides.
    return {"pad", cycles(MELODIC_LOOP, 2, {1.0, 0.45, 0.22, 0.12}), 0, MELODIC_LOOP, "D#3"};
}

Voice kick() {
    Bytes data(540);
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
    Bytes data(600);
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
    Bytes data(202);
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
