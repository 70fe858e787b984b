// A finished frame, handed to the host at the start of every vertical retrace: the display
// memory and registers it is shown from (platform/screen_picture.h makes the picture).
#pragma once

#include <array>
#include <cstdint>

#include "platform/virtual_time.h"

struct Frame {
    uint64_t number = 0;  // retraces since power-on, counting from 0
    VirtualTime time = 0;
    uint8_t video_mode = 3;
    std::array<uint8_t, 64000> pixels{};  // display memory at A000:0000
    std::array<uint8_t, 768> palette{};   // the DAC, 6-bit components
    // Text mode: 80 x 25 character and attribute pairs at B800:0000, and the cursor's cell
    // (row * 80 + column) as the CRT controller holds it.
    std::array<uint8_t, 4000> text{};
    uint16_t cursor = 0;
};
