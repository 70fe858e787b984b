// Scene one: a glow travels round an ellipse and leaves a trail that fades one step a frame.
#pragma once

#include <cstdint>

#include "demo/presentation.h"

constexpr int SPRITE_WIDTH = 64;
constexpr int SPRITE_HEIGHT = 50;
// From a path point to the sprite's top-left corner: 20 rows up and 30 columns left.
constexpr uint16_t PATH_TO_SPRITE_CORNER = 20 * SCREEN_WIDTH + 30;  // 6,430
constexpr uint16_t PATH_STEP = 4;  // bytes: every second entry, 128 frames a lap
constexpr uint16_t PATH_INDEX_MASK = 0x1FF;

// The PathTable word at byte offset `offset`.
uint16_t path_word(uint16_t offset);

// Merges the glow into FrameBuffer at sprite_offset, keeping the brighter value of each pixel.
void blend_sprite_max(Presentation& p);
// Darkens every non-zero FrameBuffer byte by one palette step.
void decay_frame(Presentation& p);
