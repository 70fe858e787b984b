// The program's entry: start-up, the three scenes in step with the tune, and the closing.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// The program block keeps the PSP and the whole load image (262,512 bytes): 16,423 paragraphs.
constexpr uint16_t PROGRAM_PARAGRAPHS = (256 + 262512) / 16;
// The closing line for DOS 09h: 36 characters (three trailing blanks), CR, LF, then '$'.
constexpr char CLOSING_MESSAGE[] = "THe FeN WaLDo koDeD iN 3 HouRS...   \r\n$";
// Exit status when the tune cannot be loaded.
constexpr uint8_t EXIT_LOAD_FAILED = 1;

// Runs the presentation on `pc` with fresh image areas, state and sound system, and ends the
// process through DOS 4Ch: status 0 after the closing, EXIT_LOAD_FAILED when the tune cannot be
// loaded. Never returns.
[[noreturn]] void demo_main(Pc& pc);
