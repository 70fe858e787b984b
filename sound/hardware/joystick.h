// The analogue joystick on the game port: a presence test at sound_init and a sampler that the
// timer handlers call after each hand-over to the previous handler.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

constexpr uint16_t GAME_PORT = 0x201;
constexpr uint16_t GAME_PORT_BUTTONS = 0x204;  // an alias of 0x201; the buttons are read here
constexpr uint16_t JOYSTICK_MAX_COUNT = 0x8888;

enum JoystickState : uint8_t {
    JOYSTICK_UNTESTED = 0,
    JOYSTICK_PRESENT = 1,
    JOYSTICK_ABSENT = 2,
    JOYSTICK_OFF = 3,  // set by a host: no test, no sampling
};

// Decides between no stick, stick A, and sticks A and B, and says so on the console.
void joystick_detect(SoundContext& sound);
// Samples the axes and buttons on every second call.
void joystick_poll(SoundContext& sound);
