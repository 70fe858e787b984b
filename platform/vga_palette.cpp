/*
 * Builds the two default palettes by rule from small tables and bit tests instead of listing 768
 * bytes each. Both builders start from an all-zero palette and fill entries through set, so
 * whatever they leave out stays black. Each accessor builds its palette at its first call and then
 * hands out the same constant copy.
 */
#include "platform/vga_palette.h"

namespace {

void set(DacPalette& palette, int index, uint8_t red, uint8_t green, uint8_t blue) {
    palette[size_t(index) * 3] = red;
    palette[size_t(index) * 3 + 1] = green;
    palette[size_t(index) * 3 + 2] = blue;
}

DacPalette make_palette_256() {
    DacPalette palette{};
    for (int i = 0; i < 16; ++i) {
        // Bit 3 lifts all three components: colour 9 gets blue 0x2A + 0x15 = 0x3F, the 6-bit
        // maximum, with red and green at 0x15.
        uint8_t bright = (i & 8) ? 0x15 : 0;
        uint8_t blue = uint8_t(((i & 1) ? 0x2A : 0) + bright);
        uint8_t green = uint8_t(((i & 2) ? 0x2A : 0) + bright);
        uint8_t red = uint8_t(((i & 4) ? 0x2A : 0) + bright);
        // Only entry 6 is halved; its bright partner, 14, keeps green at 0x3F.
        if (i == 6) green = 0x15;  // brown, not dark yellow
        set(palette, i, red, green, blue);
    }
    static constexpr uint8_t GREYS[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                          0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
    for (int i = 0; i < 16; ++i) set(palette, 16 + i, GREYS[i], GREYS[i], GREYS[i]);

    // Each block walks the colour wheel blue -> red -> green -> blue in 24 steps, as indexes
    // into its five levels.
    static constexpr uint8_t LEVELS[9][5] = {
        {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F},
        {0x2D, 0x31, 0x36, 0x3A, 0x3F}, {0x00, 0x07, 0x0E, 0x15, 0x1C},
        {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
        {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10},
        {0x0B, 0x0C, 0x0D, 0x0F, 0x10}};
    // Columns are red, green, blue; each number picks a level, 0 the block's lowest and 4 its
    // highest.
    static constexpr uint8_t WHEEL[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
    // Block 0, step 1 is entry 33: wheel {1, 0, 4} gives 0x10, 0x00, 0x3F. The last entry written
    // is 32 + 8 * 24 + 23 = 247.
    for (int block = 0; block < 9; ++block) {
        for (int step = 0; step < 24; ++step) {
            const uint8_t* level = LEVELS[block];
            set(palette, 32 + block * 24 + step, level[WHEEL[step][0]], level[WHEEL[step][1]],
                level[WHEEL[step][2]]);
        }
    }
    return palette;
}

DacPalette make_palette_text() {
    DacPalette palette{};
    for (int i = 0; i < 64; ++i) {
        // Entry 20 (binary 010100) has red's strong bit 2 and green's weak bit 4 set, giving 0x2A,
        // 0x15, 0. Both bits together reach 0x3F.
        auto component = [i](int strong_bit, int weak_bit) {
            return uint8_t(((i >> strong_bit) & 1) * 0x2A + ((i >> weak_bit) & 1) * 0x15);
        };
        set(palette, i, component(2, 5), component(1, 4), component(0, 3));
    }
    return palette;
}

}  // namespace

const DacPalette& default_palette_256() {
    // Shared and constant: Vga copies it into its own DAC, so a program's palette writes never
    // reach the defaults.
    static const DacPalette palette = make_palette_256();
    return palette;
}

const DacPalette& default_palette_text() {
    static const DacPalette palette = make_palette_text();
    return palette;
}
