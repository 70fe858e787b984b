// The I/O bus: which device answers which port.
//
// Ports 0x0000-0xFFFF, each claimed by at most one device. A port nobody claims reads 0xFF and
// ignores writes, as an empty ISA bus does; such accesses are counted so tests can see them.
// The bus only routes: the machine charges each access's time before it gets here.
//
// Routing is inline: every port access of the program passes through here, so it is one
// table look-up and one call to the device.
#pragma once

#include <cstdint>

#include "platform/port_device.h"
#include "platform/zeroed_memory.h"

class IoBus {
  public:
    IoBus() : devices_(0x10000) {}

    // Routes `count` ports from `first` on to `device`, replacing any earlier claim.
    void claim(uint16_t first, uint16_t count, PortDevice& device);

    uint8_t read(uint16_t port) {
        if (PortDevice* device = devices_[port]) return device->read(port);
        ++unclaimed_;
        return 0xFF;
    }

    void write(uint16_t port, uint8_t value) {
        if (PortDevice* device = devices_[port]) {
            device->write(port, value);
            return;
        }
        ++unclaimed_;
    }

    // Both bytes go to one device in one call when it owns both ports.
    void write16(uint16_t port, uint16_t value);

    // Reads and writes (a 16-bit write counts per byte) that reached no device.
    uint64_t unclaimed_accesses() const { return unclaimed_; }

  private:
    ZeroedArray<PortDevice*> devices_;  // all nullptr at first
    uint64_t unclaimed_ = 0;
};
