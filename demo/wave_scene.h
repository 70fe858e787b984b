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

// The sampling step of a row that starts at column a, in 16.16 fixed point:
// floor((320 - a) * 65,536 / (320 + 2a)).
uint32_t stretch_row_step(uint16_t a);
// The 320 samples of one row: target[x] = source[a + (position >> 16)], the position starting
// at 320 + 2a and growing by stretch_row_step(a). `a` below 320; the reads stay within the
// source row's 320 bytes.
void stretch_row(const uint8_t* source, uint8_t* target, uint16_t a);
// The two ways stretch_row chooses between by the processor: pixel by pixel, and 16 pixels
// from one byte shuffle where the processor has one (SSSE3, wasm SIMD); the plain way elsewhere.
void stretch_row_plain(const uint8_t* source, uint8_t* target, uint16_t a);
void stretch_row_fast(const uint8_t* source, uint8_t* target, uint16_t a);
bool stretch_row_fast_available();
