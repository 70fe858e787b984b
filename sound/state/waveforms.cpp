/*
 * Computes the three tables in constexpr functions, so they are filled before any run-time
 * initialiser can read them; sine and triangle work out 64 entries and mirrored negates those for
 * the rest.
 */
#include "sound/state/waveforms.h"

namespace {

constexpr int16_t QUARTER_SINE[32] = {0,   12,  24,  36,  49,  61,  74,  85,  97,  108, 120,
                                      130, 141, 151, 161, 170, 180, 189, 197, 204, 212, 218,
                                      224, 229, 235, 239, 244, 247, 250, 251, 253, 254};

// The first half falls below zero and the second half mirrors it above.
constexpr Waveform mirrored(const std::array<int16_t, 64>& first_half) {
    Waveform wave{};
    for (int i = 0; i < 64; ++i) {
        wave[i] = first_half[i];
        wave[64 + i] = int16_t(-first_half[i]);
    }
    return wave;
}

constexpr Waveform make_sine() {
    std::array<int16_t, 64> half{};
    for (int i = 0; i < 32; ++i) half[i] = int16_t(-QUARTER_SINE[i]);
    // The quarter is read backwards from its last value, so entries 31 and 32 both hold -254 and
    // entry 63 ends on 0.
    for (int i = 32; i < 64; ++i) half[i] = int16_t(-QUARTER_SINE[63 - i]);
    return mirrored(half);
}

constexpr Waveform make_triangle() {
    std::array<int16_t, 64> half{};
    for (int i = 0; i <= 28; ++i) half[i] = int16_t(-8 * i);
    // -232 is skipped here after entry 28's -224, and the low point -256 is held for two entries.
    half[29] = -240;
    half[30] = -248;
    half[31] = -256;
    half[32] = -256;
    for (int i = 33; i < 64; ++i) half[i] = int16_t(-256 + 8 * (i - 32));
    return mirrored(half);
}

constexpr Waveform make_square() {
    // Value-initialising leaves entries 120 to 127 at 0, after the 64 high ones.
    Waveform wave{};
    for (int i = 0; i < 56; ++i) wave[i] = -256;
    for (int i = 56; i < 120; ++i) wave[i] = 256;
    return wave;
}

}  // namespace

const Waveform sine_wave = make_sine();
const Waveform triangle_wave = make_triangle();
const Waveform square_wave = make_square();
