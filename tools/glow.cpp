#include "tools/glow.h"

#include <cmath>

namespace {

constexpr int WIDTH = 320;
constexpr double CENTRE_X = 32;
constexpr double CENTRE_Y = 25;
constexpr double RADIUS = 23.5;  // keeps the glow inside rows 2..48 and columns 9..55

}  // namespace

Bytes make_glow_sprite() {
    Bytes sprite(size_t(WIDTH * 200));
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 64; ++x) {
            double dx = x - CENTRE_X;
            double dy = y - CENTRE_Y;
            double r = std::sqrt(dx * dx + dy * dy) / RADIUS;
            if (r >= 1) continue;
            // Falls to zero with a flat slope at the rim, so the trail has no hard edge.
            double fall = 1 - r * r;
            sprite[size_t(y * WIDTH + x)] = uint8_t(std::lround(127 * fall * fall));
        }
    }
    return sprite;
}

Bytes make_trail_palette() {
    Bytes palette(768);
    for (int i = 0; i < 64; ++i) {
        // Blue leads and red follows, so the trail cools to violet as it fades.
        int r = (63 * i * i + 63 * 63 / 2) / (63 * 63);
        int g = (44 * i * i * i + 63 * 63 * 63 / 2) / (63 * 63 * 63);
        int b = (62 * i + 31) / 63;
        set_palette_entry(palette, i, {uint8_t(r), uint8_t(g), uint8_t(b)});
    }
    for (int i = 64; i < 128; ++i) set_palette_entry(palette, i, {63, 44, 62});
    set_text_colours(palette);
    return palette;
}
