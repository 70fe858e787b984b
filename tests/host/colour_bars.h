// A small program for proving the host loop before the system exists: eight colour bars in
// mode 0x13 that move one pixel to the left at every retrace. Escape ends it through DOS 4Ch
// with COLOUR_BARS_EXIT_CODE. It sees the machine through platform/pc.h alone, as the system
// does.
#pragma once

#include <cstdint>

#include "platform/pc.h"

constexpr uint8_t COLOUR_BARS_EXIT_CODE = 27;

[[noreturn]] void colour_bars_main(Pc& pc);
