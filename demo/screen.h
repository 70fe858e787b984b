// The screen operations every scene shares: the only way the presentation touches the display.
#pragma once

#include <cstdint>

#include "demo/image_areas.h"
#include "demo/presentation.h"

constexpr uint8_t MODE_GRAPHICS = 0x13;  // 320 x 200, 256 colours, memory at A000
constexpr uint8_t MODE_TEXT = 0x03;      // 80 x 25 colour text
constexpr uint16_t DISPLAY_SEGMENT = 0xA000;
constexpr uint16_t PORT_DAC_WRITE_INDEX = 0x3C8;
constexpr uint16_t PORT_DAC_DATA = 0x3C9;
constexpr uint16_t PORT_INPUT_STATUS = 0x3DA;
constexpr uint8_t STATUS_VERTICAL_RETRACE = 0x08;

void select_display_mode(Presentation& p, uint8_t mode);
// Returns at the start of a vertical retrace, never in the middle of one.
void wait_vertical_retrace(Presentation& p);
void write_palette(Presentation& p, const Palette& palette);
void clear_frame_buffer(Presentation& p);
void clear_display(Presentation& p);
void present_frame(Presentation& p);
