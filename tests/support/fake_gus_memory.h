// A stand-in for an UltraSound's memory on the recording fake: it follows the GF1 address
// registers (0x43, 0x44) and the memory port in the fake's port log, stores what is written
// below `size` and answers reads of the memory port. Addresses at or above `size` hold nothing
// and read back 0xFF; every other port reads 0xFF.
#pragma once

#include <cstdint>
#include <map>

#include "tests/support/fake_pc.h"

// Writes are taken from the log when the port is next read, or by catch_up().
struct FakeGusMemory {
    using Kind = PortAccess::Kind;
    FakePc& pc;
    uint16_t base;
    uint32_t size;
    std::map<uint32_t, uint8_t> bytes;
    size_t seen = 0;
    uint8_t reg = 0;
    uint32_t address = 0;

    FakeGusMemory(FakePc& machine, uint16_t base_port, uint32_t memory_size)
        : pc(machine), base(base_port), size(memory_size) {
        pc.read_port = [this](uint16_t port) { return read(port); };
    }

    void catch_up() {
        if (seen > pc.accesses.size()) seen = 0;  // the log was cleared
        for (; seen < pc.accesses.size(); ++seen) {
            const PortAccess& a = pc.accesses[seen];
            if (a.kind == Kind::Out && a.port == base + 0x103) reg = uint8_t(a.value);
            if (a.kind == Kind::Out && a.port == base + 0x105 && reg == 0x44)
                address = (address & 0xFFFF) | uint32_t(a.value) << 16;
            if (a.kind == Kind::Out && a.port == base + 0x105 && reg == 0x43)
                address = (address & 0xFF00FF) | uint32_t(a.value) << 8;
            if (a.kind == Kind::Out16 && a.port == base + 0x104 && reg == 0x43)
                address = (address & 0xFF0000) | a.value;
            if (a.kind == Kind::Out && a.port == base + 0x107 && address < size)
                bytes[address] = uint8_t(a.value);
        }
    }

    // The byte at `at`, 0xFF where nothing was written.
    uint8_t at(uint32_t where) {
        catch_up();
        auto it = bytes.find(where);
        return it == bytes.end() ? 0xFF : it->second;
    }

    uint8_t read(uint16_t port) {
        catch_up();
        return port == base + 0x107 ? at(address) : 0xFF;
    }
};
