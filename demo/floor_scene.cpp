#include "demo/floor_scene.h"

#include <cstring>

#include "demo/image_areas.h"

void build_row_table(Presentation& p) {
    for (uint32_t c = 1; c <= ROW_TABLE_ENTRIES; ++c) {
        uint16_t square = uint16_t(c * c);  // a 16-bit product
        uint16_t q = uint16_t(square / p.state.row_divisor);
        p.RowTable[c - 1] = uint16_t((0x5000 - 1 - q) & 0x7F);
    }
}

void shift_texture(Presentation& p) {
    const uint16_t shift_x = p.state.scroll_x;
    const uint16_t shift_y = p.state.scroll_y;
    for (int row = 0; row < TILE_SIZE; ++row) {
        const uint8_t* source = FloorTexture.data() + row * TILE_SIZE;
        uint8_t* target = p.TextureWorkBuffer.data() + ((row + shift_y) & TILE_MASK) * TILE_SIZE;
        // The row's first part goes to columns shift_x..127, the rest wraps to 0..shift_x - 1.
        std::memcpy(target + shift_x, source, size_t(TILE_SIZE - shift_x));
        std::memcpy(target, source + TILE_SIZE - shift_x, shift_x);
    }
}

void draw_floor(Presentation& p) {
    for (int d = 1; d < p.state.floor_row_limit; ++d) {
        const uint8_t* source = p.TextureWorkBuffer.data() + p.RowTable[d + 75] * TILE_SIZE;
        uint8_t* target = p.FrameBuffer.data() + (SCREEN_HEIGHT - d) * SCREEN_WIDTH;
        std::memcpy(target, source, TILE_SIZE);
        std::memcpy(target + TILE_SIZE, source, TILE_SIZE);
        std::memcpy(target + 2 * TILE_SIZE, source, SCREEN_WIDTH - 2 * TILE_SIZE);
    }
}
