#include "demo/floor_scene.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "demo/byte_vectors.h"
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

constexpr int ROW_VECTORS = TILE_SIZE / VECTOR_BYTES;
static_assert(TILE_SIZE % VECTOR_BYTES == 0 && SCREEN_WIDTH % VECTOR_BYTES == 0);

[[gnu::always_inline]] inline void copy_row(uint8_t* target, const uint8_t* source) {
    for (int k = 0; k < ROW_VECTORS; ++k)
        copy_vector(target + k * VECTOR_BYTES, source + k * VECTOR_BYTES);
}

[[gnu::always_inline]] inline void shift_rows(Presentation& p) {
    const uint16_t shift_x = p.state.scroll_x;
    const uint16_t shift_y = p.state.scroll_y;
    for (int row = 0; row < TILE_SIZE; ++row) {
        // The row's first 128 - shift_x bytes go to columns shift_x..127 and the rest wraps to
        // columns 0..shift_x - 1.
        const uint8_t* source = ROWS_TWICE.data() + 2 * row * TILE_SIZE + TILE_SIZE - shift_x;
        uint8_t* target = p.TextureWorkBuffer.data() + ((row + shift_y) & TILE_MASK) * TILE_SIZE;
        copy_row(target, source);
    }
}

[[gnu::always_inline]] inline void floor_rows(Presentation& p) {
    for (int d = 1; d < p.state.floor_row_limit; ++d) {
        const uint8_t* source = p.TextureWorkBuffer.data() + p.RowTable[d + 75] * TILE_SIZE;
        uint8_t* target = p.FrameBuffer.data() + (SCREEN_HEIGHT - d) * SCREEN_WIDTH;
        for (int k = 0; k < SCREEN_WIDTH / VECTOR_BYTES; ++k)
            copy_vector(target + k * VECTOR_BYTES, source + k % ROW_VECTORS * VECTOR_BYTES);
    }
}

// The rows are copies, 32 bytes a move in the AVX2 build, 16 in the plain one.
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
