#include "demo/floor_scene.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "demo/image_areas.h"
#include "demo/processor.h"

void build_row_table(Presentation& p) {
    for (uint32_t c = 1; c <= ROW_TABLE_ENTRIES; ++c) {
        uint16_t square = uint16_t(c * c);  // a 16-bit product
        uint16_t q = uint16_t(square / p.state.row_divisor);
        p.RowTable[c - 1] = uint16_t((0x5000 - 1 - q) & 0x7F);
    }
}

namespace {

// Each tile row laid twice end to end, so that a row shifted with wrap-around is one window of
// 128 bytes into it. Built once from the stored tile, never written afterwards.
const std::array<uint8_t, 2 * TILE_BYTES> ROWS_TWICE = [] {
    std::array<uint8_t, 2 * TILE_BYTES> rows{};
    for (int row = 0; row < TILE_SIZE; ++row) {
        std::memcpy(rows.data() + 2 * row * TILE_SIZE, FloorTexture.data() + row * TILE_SIZE,
                    TILE_SIZE);
        std::memcpy(rows.data() + (2 * row + 1) * TILE_SIZE, FloorTexture.data() + row * TILE_SIZE,
                    TILE_SIZE);
    }
    return rows;
}();

[[gnu::always_inline]] inline void shift_rows(Presentation& p) {
    const uint16_t shift_x = p.state.scroll_x;
    const uint16_t shift_y = p.state.scroll_y;
    for (int row = 0; row < TILE_SIZE; ++row) {
        // The row's first 128 - shift_x bytes go to columns shift_x..127 and the rest wraps to
        // columns 0..shift_x - 1.
        const uint8_t* source = ROWS_TWICE.data() + 2 * row * TILE_SIZE + TILE_SIZE - shift_x;
        uint8_t* target = p.TextureWorkBuffer.data() + ((row + shift_y) & TILE_MASK) * TILE_SIZE;
        std::memcpy(target, source, TILE_SIZE);
    }
}

[[gnu::always_inline]] inline void floor_rows(Presentation& p) {
    for (int d = 1; d < p.state.floor_row_limit; ++d) {
        const uint8_t* source = p.TextureWorkBuffer.data() + p.RowTable[d + 75] * TILE_SIZE;
        uint8_t* target = p.FrameBuffer.data() + (SCREEN_HEIGHT - d) * SCREEN_WIDTH;
        std::memcpy(target, source, TILE_SIZE);
        std::memcpy(target + TILE_SIZE, source, TILE_SIZE);
        std::memcpy(target + 2 * TILE_SIZE, source, SCREEN_WIDTH - 2 * TILE_SIZE);
    }
}

// The rows are copies, twice as quick in the AVX2 build's 32-byte moves.
[[gnu::always_inline]] inline void floor_frame(Presentation& p) {
    // floor_rows fills rows SCREEN_HEIGHT - d for d = 1 .. floor_row_limit - 1.
    const int sky_rows = std::clamp(SCREEN_HEIGHT - p.state.floor_row_limit + 1, 0, SCREEN_HEIGHT);
    std::memset(p.FrameBuffer.data(), 0, size_t(sky_rows) * SCREEN_WIDTH);
    shift_rows(p);
    floor_rows(p);
}

#if DEMO_X86
__attribute__((target("avx2"))) void floor_frame_avx2(Presentation& p) {
    floor_frame(p);
}
#endif

}  // namespace

void shift_texture(Presentation& p) {
    shift_rows(p);
}

void draw_floor(Presentation& p) {
    floor_rows(p);
}

void draw_floor_frame(Presentation& p) {
#if DEMO_X86
    if (processor_has_avx2()) return floor_frame_avx2(p);
#endif
    floor_frame(p);
}
