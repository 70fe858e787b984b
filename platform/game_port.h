// The PC game port: two sticks, four axes, four buttons.
//
// Port map: 0x200-0x207, all alike (the original adapter decodes the eight addresses the same).
//   write  any value starts the four one-shot timers
//   read   bits 0..3 the timers of A-X, A-Y, B-X, B-Y (1 while running),
//          bits 4..7 the buttons A1, A2, B1, B2 (0 while pressed)
//
// A timer started at t falls at t + 24.2 us + 0.011 us per ohm of the axis's resistance
// (0..100 kOhm across the stick's travel: 24.2 us to 1,124.2 us). A stick that is not attached
// is an open circuit: its timer bits never fall and its buttons read 1. No stick is attached
// until the host attaches one.
#pragma once

#include <array>
#include <cstdint>

#include "platform/clock.h"
#include "platform/port_device.h"

class GamePort final : public PortDevice {
  public:
    static constexpr uint16_t FIRST_PORT = 0x200;
    static constexpr uint16_t PORT_COUNT = 8;
    static constexpr uint32_t MAX_OHMS = 100'000;
    static constexpr uint32_t CENTRE_OHMS = MAX_OHMS / 2;

    explicit GamePort(const Clock& clock);

    // Stick 0 is A (axes 0 and 1, buttons 0 and 1), stick 1 is B (axes 2 and 3, buttons 2, 3).
    void attach(int stick);
    void detach(int stick);

    // Position 0.0 (one end) .. 1.0 (the other end), clamped; or the resistance itself.
    void set_axis(int axis, double position);
    void set_axis_ohms(int axis, uint32_t ohms);
    void set_button(int button, bool pressed);

    // The pulse length for a resistance, in virtual time.
    static VirtualTime pulse_units(uint32_t ohms);

    uint8_t read(uint16_t port) override;
    void write(uint16_t port, uint8_t value) override;

  private:
    const Clock& clock_;
    std::array<bool, 2> attached_{};
    std::array<uint32_t, 4> ohms_ = {CENTRE_OHMS, CENTRE_OHMS, CENTRE_OHMS, CENTRE_OHMS};
    std::array<bool, 4> pressed_{};
    // When each axis's timer falls; only meaningful once `triggered_`.
    std::array<VirtualTime, 4> falls_at_{};
    bool triggered_ = false;
};
