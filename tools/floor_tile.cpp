#include "tools/floor_tile.h"

#include <algorithm>
#include <cmath>

#include "tools/noise.h"

namespace {

constexpr int SIZE = 128;
constexpr int STONE = 32;  // four stones across, so the grout falls on the wrap-around
constexpr int BEVEL = 3;

}  // namespace

Bytes make_floor_texture() {
    Bytes texture(size_t(SIZE * SIZE));
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            int u = x % STONE;
            int v = y % STONE;
            if (u == 0 || v == 0) continue;  // grout, colour 0
            bool light = ((x / STONE) + (y / STONE)) % 2 == 0;
            // Noise with the tile's own period, so opposite edges meet.
            double grain =
                fractal_noise(x / 16.0, y / 16.0, 4, light ? 61 : 62, SIZE / 16, SIZE / 16);
            double vein =
                std::fabs(fractal_noise(x / 32.0, y / 32.0, 3, 63, SIZE / 32, SIZE / 32) - 0.5);
            double shade = 0.25 + 0.5 * grain + (vein < 0.03 ? 0.25 : 0);
            // Lit from the top left: the upper and left bevels catch the light.
            if (u <= BEVEL || v <= BEVEL)
                shade += 0.3;
            else if (u >= STONE - BEVEL || v >= STONE - BEVEL)
                shade -= 0.3;
            int step = std::clamp(int(shade * 12), 0, 11);
            texture[size_t(y * SIZE + x)] = uint8_t((light ? 13 : 1) + step);
        }
    }
    return texture;
}

Bytes make_floor_palette() {
    Bytes palette(768);
    set_palette_entry(palette, 0, {10, 0, 0});
    set_palette_ramp(palette, 1, 12, {{12, 2, 4}, {26, 6, 10}, {42, 14, 16}});
    set_palette_ramp(palette, 13, 24, {{22, 12, 8}, {36, 24, 14}, {50, 38, 22}});
    set_text_colours(palette);
    return palette;
}
