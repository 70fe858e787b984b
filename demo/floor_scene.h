// Scene two: a tiled floor receding to a horizon at screen row 41, its pattern sliding.
#pragma once

#include <cstdint>

#include "demo/presentation.h"

constexpr uint16_t FLOOR_ROW_DIVISOR = 180;
constexpr uint16_t FLOOR_ROW_LIMIT = 160;
constexpr uint16_t FLOOR_SCROLL_X_START = 145;  // the first frame steps it to 18
constexpr uint16_t TILE_MASK = TILE_SIZE - 1;

// Fills RowTable from row_divisor: entry c - 1 is 127 - (floor((c * c mod 65,536) / divisor)
// mod 128), a quadratic law that foreshortens the floor towards the horizon.
void build_row_table(Presentation& p);
// Copies FloorTexture into TextureWorkBuffer, shifted with wrap-around by scroll_x, scroll_y.
void shift_texture(Presentation& p);
// Fills FrameBuffer rows 41..199, each with one TextureWorkBuffer row repeated across.
void draw_floor(Presentation& p);
// One frame of the floor before its text: the rows above the horizon cleared, the texture
// shifted, the floor drawn. The whole of FrameBuffer is written, as after a clear, but only
// the sky is cleared: the floor covers the rest.
void draw_floor_frame(Presentation& p);
