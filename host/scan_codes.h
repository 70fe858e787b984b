// Keys of the host keyboard as the PC keyboard sends them: scan code set 1.
#pragma once

#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <optional>

// A key's make code; its break code is the make code with bit 7 set. Extended keys (the
// cursor block, right Ctrl and Alt, keypad Enter and /) send 0xE0 before either code.
struct ScanCode {
    uint8_t make = 0;
    bool extended = false;
    friend bool operator==(ScanCode, ScanCode) = default;
};

constexpr uint8_t SCAN_EXTENDED_PREFIX = 0xE0;
constexpr uint8_t SCAN_BREAK_BIT = 0x80;

// Nothing for keys the PC keyboard does not have (and Pause and Print Screen, whose long
// sequences no program of ours reads).
std::optional<ScanCode> set1_scan_code(SDL_Scancode key);
