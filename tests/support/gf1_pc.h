// A recording fake PC with an emulated GF1 on the bus: the card's ports reach the card, every
// access is logged as the fake logs it and costs one PIT clock, as on the machine.
#pragma once

#include <algorithm>

#include "platform/gf1.h"
#include "tests/support/fake_pc.h"
#include "tests/support/manual_clock.h"

class Gf1Pc : public FakePc {
    ManualClock clock_;  // before the card, which reads it when it is built

  public:
    explicit Gf1Pc(uint16_t base = 0x240, uint32_t memory_kb = 1024)
        : card(clock_, base, memory_kb), ports_(card.ports()) {}

    Gf1 card;

    VirtualTime now() const { return clock_.now(); }
    // Time passing outside port accesses: the program's idle time between interrupts.
    void pass(VirtualTime units) { clock_.advance(units); }

    uint8_t in(uint16_t port) override {
        tick();
        if (!is_card_port(port)) return FakePc::in(port);
        uint8_t value = card.read(port);
        accesses.push_back({PortAccess::Kind::In, port, value});
        return value;
    }
    void out(uint16_t port, uint8_t value) override {
        tick();
        FakePc::out(port, value);
        if (is_card_port(port)) card.write(port, value);
    }
    void out16(uint16_t port, uint16_t value) override {
        tick();
        FakePc::out16(port, value);
        if (is_card_port(port)) card.write16(port, value);
    }

  private:
    std::array<uint16_t, 8> ports_;

    void tick() { clock_.advance(PIT_CLOCK_UNITS); }
    bool is_card_port(uint16_t port) const {
        return std::find(ports_.begin(), ports_.end(), port) != ports_.end();
    }
};
