#include "platform/game_port.h"

#include <algorithm>
#include <cmath>

GamePort::GamePort(const Clock& clock) : clock_(clock) {}

void GamePort::attach(int stick) {
    attached_[stick] = true;
}
void GamePort::detach(int stick) {
    attached_[stick] = false;
}

void GamePort::set_axis(int axis, double position) {
    double clamped = std::clamp(position, 0.0, 1.0);
    set_axis_ohms(axis, uint32_t(std::lround(clamped * MAX_OHMS)));
}

void GamePort::set_axis_ohms(int axis, uint32_t ohms) {
    ohms_[axis] = std::min(ohms, MAX_OHMS);
}

void GamePort::set_button(int button, bool pressed) {
    pressed_[button] = pressed;
}

VirtualTime GamePort::pulse_units(uint32_t ohms) {
    // 24.2 us + 0.011 us/ohm = (24,200 + 11 x ohms) ns; a millisecond is a whole number of units.
    constexpr VirtualTime UNITS_PER_MS = TIME_UNITS_PER_SECOND / 1'000;
    return (24'200 + 11 * VirtualTime(ohms)) * UNITS_PER_MS / 1'000'000;
}

void GamePort::write(uint16_t, uint8_t) {
    triggered_ = true;
    for (int axis = 0; axis < 4; ++axis) falls_at_[axis] = clock_.now() + pulse_units(ohms_[axis]);
}

uint8_t GamePort::read(uint16_t) {
    // Nothing plugged in: every axis reads as running and no button as closed. Programs poll
    // the port in counting loops, so this answer is worth having at once.
    if (!attached_[0] && !attached_[1]) return 0xFF;
    uint8_t value = 0;
    for (int axis = 0; axis < 4; ++axis) {
        bool stick_there = attached_[axis / 2];
        bool running = !stick_there || (triggered_ && clock_.now() < falls_at_[axis]);
        if (running) value = uint8_t(value | (1 << axis));
    }
    for (int button = 0; button < 4; ++button) {
        bool closed = attached_[button / 2] && pressed_[button];
        if (!closed) value = uint8_t(value | (0x10 << button));
    }
    return value;
}
