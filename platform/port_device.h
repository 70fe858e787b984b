// A device on the I/O bus. The machine routes each port access to the device that claimed the
// port; it has already charged the access's one PIT clock and delivered any due interrupt.
#pragma once

#include <cstdint>

class PortDevice {
  public:
    virtual ~PortDevice() = default;
    virtual uint8_t read(uint16_t port) = 0;
    virtual void write(uint16_t port, uint8_t value) = 0;
    // A 16-bit write: low byte to `port`, high byte to `port` + 1. Devices with 16-bit
    // registers (the GF1 data port) override this to take both bytes at once.
    virtual void write16(uint16_t port, uint16_t value) {
        write(port, uint8_t(value));
        write(uint16_t(port + 1), uint8_t(value >> 8));
    }
};
