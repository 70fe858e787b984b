// Scene three: the picture with every row stretched by its own amount, rippling down the screen.
#pragma once

#include <cstdint>

#include "demo/presentation.h"

constexpr uint16_t ZOOM_RAMP_END = 128;

// Signed WaveTable entry i.
int8_t wave_value(uint16_t index);

// Draws all 200 rows from wave_phase and zoom_ramp; neither is changed.
void draw_wave_picture(Presentation& p);
// Draws screen row y from picture row y, sampling from start column a (9..263) on.
void draw_stretched_row(Presentation& p, uint16_t y, uint16_t a);
