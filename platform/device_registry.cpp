/*
 * Fills the small fixed tables that the machine searches at port accesses and timer periods. Fast
 * ports are placed first, then the status table is derived from them; a full table throws.
 */
#include "platform/device_registry.h"

#include <stdexcept>
#include <string>

namespace {

// On the PC the system board decodes ports 0x000-0x0FF; cards start at 0x100.
constexpr uint16_t FIRST_CARD_PORT = 0x100;

}  // namespace

void DeviceRegistry::add_fast_port(const FastPort& port) {
    // NONE marks a free slot, so it cannot be taken as a port number.
    if (port.port < FIRST_CARD_PORT || port.port >= FastPort::NONE) {
        throw std::logic_error("port " + std::to_string(port.port) +
                               " is the system board's: it cannot be on the fast path");
    }
    place(port);
    // Rebuilt whole, since a port claimed again may have gained or lost its status.
    status_ports_ = {};
    size_t count = 0;
    for (const FastPort& fast : fast_ports_)
        if (fast.status) status_ports_[count++] = {fast.port, fast.status};
}

void DeviceRegistry::place(const FastPort& port) {
    // A port claimed again goes to its new device, as on the bus.
    for (FastPort& same : fast_ports_) {
        if (same.port != port.port) continue;
        same = port;
        return;
    }
    // Searched only after no slot matched, so no port is held twice.
    for (FastPort& free : fast_ports_) {
        if (free.port != FastPort::NONE) continue;
        free = port;
        return;
    }
    throw std::logic_error("the fast path has room for " + std::to_string(FAST_PORT_LIMIT) +
                           " ports");
}

void DeviceRegistry::sample_at_every_timer_period(PacedDac& dac) {
    for (size_t i = 0; i < PACED_DAC_LIMIT; ++i) {
        // Taking the lowest free slot keeps the nulls last, which lets timer_period_raised stop at
        // an empty first slot.
        if (paced_dacs_[i] != nullptr) continue;
        paced_dacs_[i] = &dac;
        return;
    }
    throw std::logic_error("the timer periods can sample " + std::to_string(PACED_DAC_LIMIT) +
                           " DACs");
}
