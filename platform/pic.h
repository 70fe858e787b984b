// 8259 programmable interrupt controller (master), as far as the timer needs it.
//
// Ports:
//   0x20  write: 0x20 non-specific end of interrupt, 0x60 + n specific EOI, 0x0A / 0x0B select
//         whether reads give the request or the in-service register; read: that register
//   0x21  interrupt mask register (bit 0 masks the timer), read and write
//
// IRQ 0 is the timer, vector 8. A raised request is latched once in the request register;
// more raises while it is latched are lost. Delivery moves it to in service, and nothing more
// is delivered until an end of interrupt clears that, so a handler that never acknowledges is
// entered once.
#pragma once

#include <cstdint>

#include "platform/port_device.h"

class Pic : public PortDevice {
  public:
    static constexpr uint8_t TIMER_VECTOR = 8;

    // Returns false when the request was already latched and this one is lost.
    bool raise_timer() {
        if (request_ & 1) return false;
        request_ |= 1;
        return true;
    }
    // Requested, not masked, not in service: one test, as the machine asks at every call.
    bool timer_deliverable() const { return (request_ & ~mask_ & ~in_service_ & 1) != 0; }
    // Whether a timer request would be delivered as soon as it is raised (interrupt flag aside).
    bool timer_can_be_delivered() const { return !(mask_ & 1) && !(in_service_ & 1); }
    // The processor takes the interrupt: request to in service.
    void acknowledge_timer() {
        request_ &= uint8_t(~1u);
        in_service_ |= 1;
    }
    void end_of_interrupt() { in_service_ &= uint8_t(in_service_ - 1); }  // lowest set bit

    static constexpr uint16_t COMMAND_PORT = 0x20;
    static constexpr uint16_t PORT_COUNT = 2;
    static constexpr uint8_t NON_SPECIFIC_EOI = 0x20;

    uint8_t read(uint16_t port) override;
    // A timer handler ends every interrupt with a non-specific EOI: that one is inline, and
    // the machine calls this controller directly.
    void write(uint16_t port, uint8_t value) override {
        if (port == COMMAND_PORT && value == NON_SPECIFIC_EOI) return end_of_interrupt();
        write_the_long_way(port, value);
    }

  private:
    void write_the_long_way(uint16_t port, uint8_t value);

    uint8_t request_ = 0;
    uint8_t in_service_ = 0;
    uint8_t mask_ = 0;
    bool read_in_service_ = false;
};
