// How a device tells the machine what it needs from it, beyond the virtual clock it reads:
// - the ports it answers, routed to it through the bus;
// - a port or two that carry most of a program's accesses, on the machine's fast path: told
//   apart by number ahead of the bus's look-up, and handed the time the machine already holds;
//   a status port among them can be data (busy_status.h) that the machine reads in place;
// - a DAC to be sampled at every timer period the machine raises (paced_dac.h), for a device
//   whose program writes one value per timer interrupt.
// The machine serves every device alike through these, as PC emulators do with their tables of
// port handlers and their event queues: it knows no device by its kind.
//
//     void Card::attach(DeviceRegistry& devices) {
//         devices.claim_ports(base_, PORT_COUNT, *this);
//         devices.add_fast_port(FastPort::of<Card, &Card::read_data, &Card::write_data>(
//             *this, data_port_));
//         // or, for a port whose reads are a busy flag:
//         devices.add_fast_port(FastPort::of<Card, &Card::write_command>(
//             *this, command_port_, command_status_));
//         devices.sample_at_every_timer_period(dac_);
//     }
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/busy_status.h"
#include "platform/io_bus.h"
#include "platform/paced_dac.h"
#include "platform/port_device.h"
#include "platform/virtual_time.h"

// A port on the fast path: its device's routines for a read and a write at `now`. They are
// plain functions of the device, so the device's own inline code runs inside them. A port
// whose reads are a busy flag has its `status` instead of a read routine: the machine reads it
// in place.
struct FastPort {
    using Read = uint8_t (*)(void* device, VirtualTime now);
    using Write = void (*)(void* device, VirtualTime now, uint8_t value);

    uint32_t port = NONE;
    void* device = nullptr;
    Read read = nullptr;
    Write write = nullptr;
    const BusyStatus* status = nullptr;

    static constexpr uint32_t NONE = 0x10000;  // a number no port has

    template <class Device, uint8_t (Device::*READ)(VirtualTime),
              void (Device::*WRITE)(VirtualTime, uint8_t)>
    static FastPort of(Device& device, uint16_t port) {
        return {port, &device,
                [](void* target, VirtualTime now) {
                    return (static_cast<Device*>(target)->*READ)(now);
                },
                writer<Device, WRITE>()};
    }
    // A port that reads as `status`, which the device keeps in itself, up to date.
    template <class Device, void (Device::*WRITE)(VirtualTime, uint8_t)>
    static FastPort of(Device& device, uint16_t port, const BusyStatus& status) {
        return {port, &device, nullptr, writer<Device, WRITE>(), &status};
    }

  private:
    template <class Device, void (Device::*WRITE)(VirtualTime, uint8_t)>
    static Write writer() {
        return [](void* target, VirtualTime now, uint8_t value) {
            (static_cast<Device*>(target)->*WRITE)(now, value);
        };
    }
};

class DeviceRegistry {
  public:
    // Every port access checks each fast port and every timer period samples each DAC, so
    // there are few of them, kept in place.
    static constexpr size_t FAST_PORT_LIMIT = 2;
    static constexpr size_t PACED_DAC_LIMIT = 2;

    explicit DeviceRegistry(IoBus& bus) : bus_(bus) {}

    // --- For devices.

    // Routes `count` ports from `first` on to `device`, replacing any earlier claim.
    void claim_ports(uint16_t first, uint16_t count, PortDevice& device) {
        bus_.claim(first, count, device);
    }
    // The port must be claimed on the bus as well (a 16-bit write still goes through the bus).
    // A port added again goes to its new device. It is an expansion card's (0x100 and up; below are
    // the system board's, the timer's among them, whose writes the machine must see). Throws
    // std::logic_error for a port below 0x100 and when the fast path is full.
    void add_fast_port(const FastPort& port);
    // Throws std::logic_error when there are PACED_DAC_LIMIT already.
    void sample_at_every_timer_period(PacedDac& dac);

    // --- For the machine, at every port access and every timer period.

    const FastPort* fast_port(uint16_t port) const {
        for (const FastPort& fast : fast_ports_)
            if (fast.port == port) return &fast;
        return nullptr;
    }
    // The fast ports that read as a busy flag have their own look-up, asked first for a read:
    // the flag is then a compare away, as a program polls it several times an interrupt.
    struct StatusPort {
        uint32_t port = FastPort::NONE;
        const BusyStatus* status = nullptr;

        uint8_t at(VirtualTime now) const { return status->at(now); }
    };
    const StatusPort* status_port(uint16_t port) const {
        for (const StatusPort& status : status_ports_)
            if (status.port == port) return &status;
        return nullptr;
    }
    // Inline, so that sampling is a few stores into each DAC's buffer, and written out for
    // the two places: a loop costs more than the sampling itself.
    void timer_period_raised(VirtualTime when) const {
        static_assert(PACED_DAC_LIMIT == 2);
        if (!paced_dacs_[0]) return;
        paced_dacs_[0]->sample(when);
        if (paced_dacs_[1]) paced_dacs_[1]->sample(when);
    }

  private:
    void place(const FastPort& port);

    IoBus& bus_;
    std::array<FastPort, FAST_PORT_LIMIT> fast_ports_{};  // unused ones have port NONE
    // Those of fast_ports_ that have a status, first.
    std::array<StatusPort, FAST_PORT_LIMIT> status_ports_{};
    // Those in use first, then nulls.
    std::array<PacedDac*, PACED_DAC_LIMIT> paced_dacs_{};
};
