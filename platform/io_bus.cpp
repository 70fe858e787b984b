/*
 * Fills the port table that the inline accesses look up, and splits 16-bit writes between owners.
 */
#include "platform/io_bus.h"

void IoBus::claim(uint16_t first, uint16_t count, PortDevice& device) {
    for (uint32_t i = 0; i < count; ++i) devices_[uint16_t(first + i)] = &device;
}

void IoBus::write16(uint16_t port, uint16_t value) {
    uint16_t next = uint16_t(port + 1);
    PortDevice* device = devices_[port];
    if (device && device == devices_[next]) {
        device->write16(port, value);
        return;
    }
    // Low byte first; write() counts each byte that no device claims.
    write(port, uint8_t(value));
    write(next, uint8_t(value >> 8));
}
