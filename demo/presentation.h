// The presentation's context: the image areas it writes and its state, with their load values.
//
// On DOS these are parts of the load image (zero at load); here they live in one record so that
// a fresh record is a freshly loaded program.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc.h"

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr int SCREEN_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;  // 64,000
constexpr int TILE_SIZE = 128;
constexpr int TILE_BYTES = TILE_SIZE * TILE_SIZE;  // 16,384
constexpr int ROW_TABLE_ENTRIES = 419;

// The presentation's variables; every one is zero when the program is loaded.
struct PresentationState {
    uint16_t path_index = 0;       // byte offset into PathTable, steps of 4, masked with 0x1FF
    uint16_t sprite_offset = 0;    // FrameBuffer offset of the glow's top-left pixel
    uint16_t scroll_x = 0;         // horizontal texture shift, 0..127
    uint16_t scroll_y = 0;         // vertical texture shift, 0..127
    uint16_t row_divisor = 0;      // divisor of build_row_table
    uint16_t floor_row_limit = 0;  // end value of draw_floor's row counter
    uint16_t wave_phase = 0;       // WaveTable index for screen row 0 in scene three
    uint16_t zoom_ramp = 0;        // widens scene three's view, 1..128 while drawing
    uint16_t shown_row = 0;        // the tune's row as last seen
    uint16_t shown_order = 0;      // the tune's order position as last seen
    uint16_t text_latch = 0;       // 1 once text line 6 has been drawn
};

struct Presentation {
    explicit Presentation(Pc& machine) : pc(machine) {}

    Pc& pc;
    PresentationState state;
    // On cache-line boundaries: the drawing loops move 16 or 32 bytes at a time, and a move
    // that straddles two lines costs about twice one that does not.
    alignas(64) std::array<uint8_t, SCREEN_BYTES> FrameBuffer{};
    alignas(64) std::array<uint8_t, TILE_BYTES> TextureWorkBuffer{};
    std::array<uint16_t, ROW_TABLE_ENTRIES> RowTable{};
};
