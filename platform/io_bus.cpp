#include "platform/io_bus.h"

void IoBus::claim(uint16_t first, uint16_t count, PortDevice& device) {
    for (uint32_t i = 0; i < count; ++i) devices_[uint16_t(first + i)] = &device;
}

uint8_t IoBus::read(uint16_t port) {
    if (PortDevice* device = devices_[port]) return device->read(port);
    ++unclaimed_;
    return 0xFF;
}

void IoBus::write(uint16_t port, uint8_t value) {
    if (PortDevice* device = devices_[port]) {
        device->write(port, value);
        return;
    }
    ++unclaimed_;
}

void IoBus::write16(uint16_t port, uint16_t value) {
    uint16_t next = uint16_t(port + 1);
    PortDevice* device = devices_[port];
    if (device && device == devices_[next]) {
        device->write16(port, value);
        return;
    }
    write(port, uint8_t(value));
    write(next, uint8_t(value >> 8));
}
