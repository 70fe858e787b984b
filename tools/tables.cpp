#include "tools/tables.h"

#include <cmath>

#include "tools/noise.h"

namespace {

// The nearest integer; ties never occur for these angles, so the rounding is the same on
// every host.
long nearest(double value) {
    return std::lround(value);
}

double cosine_turns(double turns) {
    return sine_turns(turns + 0.25);
}

}  // namespace

Bytes make_path_table() {
    Bytes table;
    for (int i = 0; i < 256; ++i) {
        long x = nearest(155 + 120 * cosine_turns(i / 256.0));
        long y = nearest(100 + 45 * sine_turns(i / 256.0));
        long word = y * 320 + x;
        table.push_back(uint8_t(word & 0xFF));
        table.push_back(uint8_t(word >> 8));
    }
    return table;
}

Bytes make_wave_table() {
    Bytes table;
    for (int i = 0; i < 256; ++i)
        table.push_back(uint8_t(int8_t(nearest(127 * sine_turns(i / 256.0)))));
    return table;
}
