// A status port that is a busy flag with a time rule: it reads `busy` until a moment and
// `ready` from then on, as a DSP's write status does after each byte it takes. The device keeps
// the moment up to date; the machine reads the status in place (device_registry.h), so the
// program's polling loop costs no call into the device.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/virtual_time.h"

struct BusyStatus {
    // For a device that stays busy until something other than time frees it.
    static constexpr VirtualTime FOREVER = std::numeric_limits<VirtualTime>::max();

    VirtualTime busy_until = 0;
    uint8_t busy = 0xFF;
    uint8_t ready = 0x7F;

    uint8_t at(VirtualTime now) const { return now < busy_until ? busy : ready; }
};
