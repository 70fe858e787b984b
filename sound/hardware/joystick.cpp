/*
 * Tests the game port for analogue sticks and samples them into SoundState. Both jobs write the
 * port, which starts its axis timers, and then count reads until the timer bits fall.
 * joystick_poll samples only in the state JOYSTICK_PRESENT, which joystick_detect sets, and takes
 * its axis mask from the stick count found by the test.
 */
#include "sound/hardware/joystick.h"

#include "sound/hardware/messages.h"

// Reads the game port until none of `mask`'s timer bits is set; false if they never all fall.
static bool wait_for_timers(Pc& pc, uint8_t mask) {
    for (uint16_t i = 0; i < JOYSTICK_MAX_COUNT; ++i)
        if ((pc.in(GAME_PORT)&mask) == 0) return true;
    return false;
}

void joystick_detect(SoundContext& sound) {
    SoundState& s = sound.state;
    if (s.joystick_state == JOYSTICK_OFF) return;
    sound.pc.out(GAME_PORT, 1);
    if (!wait_for_timers(sound.pc, 0x01)) {
        s.joystick_state = JOYSTICK_ABSENT;
        print_message(sound, MSG_NO_STICK);
        return;
    }
    sound.pc.out(GAME_PORT, 0);
    // Axis bit 0 has already fallen once, so a timeout here still leaves one stick.
    if (wait_for_timers(sound.pc, 0x0F)) {
        s.joystick_count = 2;
        print_message(sound, MSG_TWO_STICKS);
    } else {
        s.joystick_count = 1;
        print_message(sound, MSG_ONE_STICK);
    }
    s.joystick_state = JOYSTICK_PRESENT;
}

void joystick_poll(SoundContext& sound) {
    SoundState& s = sound.state;
    if (s.joystick_state != JOYSTICK_PRESENT) return;
    if (++s.joystick_poll_toggle != 2) return;
    s.joystick_poll_toggle = 0;

    s.joystick_axes.fill(0);
    s.joystick_buttons.fill(0);
    const uint8_t mask = s.joystick_count == 2 ? 0x0F : 0x03;
    sound.pc.out(GAME_PORT, 0);
    // An axis value is the number of reads that found its bit set: 300 such reads give 300. The
    // limit ends the loop if a bit never falls.
    for (uint16_t i = 0; i < JOYSTICK_MAX_COUNT; ++i) {
        const uint8_t running = sound.pc.in(GAME_PORT)&mask;
        if (running == 0) break;
        for (int axis = 0; axis < 4; ++axis)
            if (running & (1 << axis)) ++s.joystick_axes[axis];
    }
    const uint8_t status = sound.pc.in(GAME_PORT_BUTTONS);
    // Button bits are low while pressed: status 0xE0 has bit 4 clear, so button 0 reads 1 and the
    // others 0.
    for (int button = 0; button < 4; ++button)
        s.joystick_buttons[button] = (status & (0x10 << button)) ? 0 : 1;
}
