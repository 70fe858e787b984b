// Shared pieces for tests that run programs on the emulated machine.
#pragma once

#include <cstdint>
#include <sstream>

#include "platform/machine.h"
#include "platform/virtual_time.h"

constexpr VirtualTime ONE_SECOND = TIME_UNITS_PER_SECOND;
constexpr VirtualTime ONE_HOUR = 3600 * TIME_UNITS_PER_SECOND;

// A configuration built in code, never from the host's environment; console output is caught.
struct TestConsole {
    std::ostringstream out;
    std::ostringstream err;

    MachineConfig config() {
        MachineConfig config;
        config.dos_directory = "/nonexistent-dos-directory";
        config.standard_output = &out;
        config.standard_error = &err;
        return config;
    }
};

// Programs the PIT's channel 0 the way a program does: command 0x36, low byte, high byte.
inline void set_timer_divisor(Pc& pc, uint16_t divisor) {
    pc.cli();
    pc.out(0x43, 0x36);
    pc.out(0x40, uint8_t(divisor));
    pc.out(0x40, uint8_t(divisor >> 8));
    pc.sti();
}

// The idiom: wait while the retrace bit is set, then until it is set.
inline void wait_vertical_retrace(Pc& pc) {
    while (pc.in(0x3DA) & 8) {
    }
    while (!(pc.in(0x3DA) & 8)) {
    }
}

// A timer handler that only acknowledges and counts.
struct CountingHandler {
    Pc* pc = nullptr;
    uint64_t entries = 0;
    bool acknowledge = true;

    static void handle(void* context) {
        auto* self = static_cast<CountingHandler*>(context);
        ++self->entries;
        if (self->acknowledge) self->pc->out(0x20, 0x20);
    }
    void install(Pc& machine) {
        pc = &machine;
        machine.set_vector(8, machine.far_address(&CountingHandler::handle, this));
    }
};
