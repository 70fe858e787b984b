/*
 * Checks the translation from SDL key positions to the set 1 scan codes of a PC keyboard. A table
 * of keys from each region of the keyboard is looked up one by one, and keys without a code must
 * give an empty result.
 */
#include "host/scan_codes.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

namespace {

TEST(ScanCodes, HostKeysBecomeSetOneCodes) {
    struct Case {
        SDL_Scancode key;
        ScanCode expected;
    };
    // The flag marks extended keys and is needed to tell some apart: keypad 8 and the up arrow
    // share 0x48, and both Enter keys share 0x1C.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, {0x01, false}}, {SDL_SCANCODE_1, {0x02, false}},
        {SDL_SCANCODE_0, {0x0B, false}},      {SDL_SCANCODE_Q, {0x10, false}},
        {SDL_SCANCODE_A, {0x1E, false}},      {SDL_SCANCODE_Z, {0x2C, false}},
        {SDL_SCANCODE_RETURN, {0x1C, false}}, {SDL_SCANCODE_SPACE, {0x39, false}},
        {SDL_SCANCODE_LSHIFT, {0x2A, false}}, {SDL_SCANCODE_LALT, {0x38, false}},
        {SDL_SCANCODE_F1, {0x3B, false}},     {SDL_SCANCODE_F10, {0x44, false}},
        {SDL_SCANCODE_F11, {0x57, false}},    {SDL_SCANCODE_F12, {0x58, false}},
        {SDL_SCANCODE_KP_8, {0x48, false}},   {SDL_SCANCODE_KP_ENTER, {0x1C, true}},
        {SDL_SCANCODE_UP, {0x48, true}},      {SDL_SCANCODE_DOWN, {0x50, true}},
        {SDL_SCANCODE_RCTRL, {0x1D, true}},   {SDL_SCANCODE_RALT, {0x38, true}},
        {SDL_SCANCODE_DELETE, {0x53, true}},  {SDL_SCANCODE_PAGEDOWN, {0x51, true}},
    };
    for (const Case& c : cases) {
        const auto code = set1_scan_code(c.key);
        // Stops the test here, because reading an empty optional below would be undefined.
        ASSERT_TRUE(code.has_value()) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(*code, c.expected) << SDL_GetScancodeName(c.key);
    }
}

TEST(ScanCodes, KeysThePcKeyboardLacksSendNothing) {
    for (SDL_Scancode key : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F13, SDL_SCANCODE_MUTE,
                             SDL_SCANCODE_AUDIOPLAY, SDL_SCANCODE_PAUSE}) {
        EXPECT_FALSE(set1_scan_code(key).has_value()) << SDL_GetScancodeName(key);
    }
}

}  // namespace
