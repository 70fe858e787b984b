// What the monitor shows of a frame, as the VGA's output stage makes it: pixels that index the
// frame's DAC. Mode 0x13 is its display memory as it stands, 320 x 200. Text mode 3 is 640 x 400:
// 80 x 25 cells of the character set's 8 x 16 pixels, each cell's attribute byte choosing its
// colours through the attribute controller's sixteen palette registers (bits 0-3 the foreground,
// bits 4-6 the background, bit 7 blinking), and the blinking cursor.
//
// Blinking follows the frame count, as the VGA's own counter does (IBM's VGA technical
// reference): the cursor is on for 8 frames and off for 8, blinking characters show their
// foreground for 16 frames and only their background for 16. The cursor lights scan lines 13
// and 14 of its cell, the mode set's cursor shape, in the cell's foreground colour.
#pragma once

#include <array>
#include <cstdint>

#include "platform/frame.h"

struct ScreenPicture {
    static constexpr int MAX_WIDTH = 640;
    static constexpr int MAX_HEIGHT = 400;

    int width = 0;
    int height = 0;
    std::array<uint8_t, MAX_WIDTH * MAX_HEIGHT> pixels{};  // rows of `width`, top to bottom
};

constexpr int GRAPHICS_WIDTH = 320;
constexpr int GRAPHICS_HEIGHT = 200;
constexpr int TEXT_WIDTH = 640;
constexpr int TEXT_HEIGHT = 400;

// The attribute controller's palette registers as the mode set loads them: the sixteen text
// colours' DAC entries (brown, colour 6, is entry 0x14).
constexpr std::array<uint8_t, 16> TEXT_COLOUR_ENTRIES = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// Modes other than 0x13 and 3 show black, 640 x 400.
void draw_screen(const Frame& frame, ScreenPicture& picture);
