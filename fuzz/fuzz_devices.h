// The sound devices the sound system's fuzz targets run it on, each fitted as a program finds
// it through its environment variable, and a program run on one of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "fuzz/promise.h"
#include "fuzz/scratch_folder.h"
#include "platform/dos_arena.h"
#include "platform/machine.h"
#include "sound/state/sound_state.h"

struct FuzzDevice {
    uint8_t type;
    std::optional<uint16_t> sound_blaster_port;
    std::optional<uint16_t> gus_port;
    const char* environment;
    uint16_t refused_memory;  // the load code for memory this device cannot give
    uint16_t divisor;         // of the timer while the tune plays
};

// The two cards first, then the silent device.
constexpr std::array<FuzzDevice, 3> FUZZ_DEVICES = {{
    {DEVICE_SB, 0x220, std::nullopt, "BLASTER=A220 I7 D1 T3", LOAD_NO_MEMORY, 120},
    {DEVICE_GUS, std::nullopt, 0x240, "ULTRASND=240,1,1,11,7", LOAD_NO_GUS_MEMORY, 954},
    {DEVICE_SILENT, std::nullopt, std::nullopt, "", LOAD_NO_MEMORY, 120},
}};

// Runs `program(machine, pc)` on a machine with `device` (an UltraSound of `gus_memory_kb`) and
// the DOS directory `folder`, its console output dropped. Promises that when the program has
// ended DOS's chain is whole and none of its blocks is the program's.
template <class Program>
void run_on(const FuzzDevice& device, const TemporaryFolder& folder, uint32_t gus_memory_kb,
            Program program) {
    MachineConfig config;
    config.dos_directory = folder.path();
    config.standard_output = nullptr;
    config.standard_error = nullptr;
    config.sound_blaster_port = device.sound_blaster_port;
    config.gus_port = device.gus_port;
    config.gus_memory_kb = gus_memory_kb;
    if (*device.environment) config.environment = {device.environment};
    Machine machine(config);
    uint16_t psp = 0;
    machine.run([&](Pc& pc) {
        psp = pc.psp_segment();
        program(machine, pc);
    });
    expect(!arena_blocks(machine).empty());
    expect(blocks_owned_by(machine, psp).empty());
}
