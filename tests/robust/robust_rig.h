// Shared pieces of the robustness tests: machines with one sound device each, the demo's tune
// in a program file and loaded as the demo loads it, and the checks that a program left
// nothing behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_main.h"
#include "host/temporary_folder.h"
#include "platform/dos_arena.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "sound/core/sound.h"

enum class Card { SoundBlaster, UltraSound, None };

inline const char* card_name(Card card) {
    switch (card) {
        case Card::SoundBlaster:
            return "Sound Blaster";
        case Card::UltraSound:
            return "UltraSound";
        default:
            return "silent";
    }
}

inline uint8_t device_of(Card card) {
    switch (card) {
        case Card::SoundBlaster:
            return DEVICE_SB;
        case Card::UltraSound:
            return DEVICE_GUS;
        default:
            return DEVICE_SILENT;
    }
}

// A machine with `card` found through its environment variable, the DOS directory `folder`,
// console output caught.
struct RigConsole {
    std::ostringstream out;
    std::ostringstream err;
};

inline MachineConfig machine_config(Card card, const std::filesystem::path& folder,
                                    RigConsole& console, uint32_t gus_memory_kb = 1024) {
    MachineConfig config;
    config.dos_directory = folder;
    config.standard_output = &console.out;
    config.standard_error = &console.err;
    if (card == Card::SoundBlaster) {
        config.sound_blaster_port = 0x220;
        config.environment = {"BLASTER=A220 I7 D1 T3"};
    } else if (card == Card::UltraSound) {
        config.gus_port = 0x240;
        config.gus_memory_kb = gus_memory_kb;
        config.environment = {"ULTRASND=240,1,1,11,7"};
    }
    return config;
}

// The bytes of a file in assets/.
inline std::vector<uint8_t> asset_bytes(const char* name) {
    std::ifstream file(std::filesystem::path(FENWALDO_SOURCE_DIR) / "assets" / name,
                       std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// The demo's tune: 8,888 bytes, six samples, six patterns of four channels.
inline std::vector<uint8_t> demo_tune() {
    return asset_bytes("tune.mod");
}

// Where the tests put the tune in the program file.
constexpr uint32_t TUNE_OFFSET = 300;

// Writes "FENWALDO.EXE" with `module` at `offset`; the bytes ahead of it are a hole in the
// host file, so even the demo's large program region costs nothing.
inline void write_program_file(const TemporaryFolder& folder, const std::vector<uint8_t>& module,
                               uint32_t offset) {
    std::ofstream file(folder.path() / "FENWALDO.EXE", std::ios::binary | std::ios::trunc);
    file.seekp(offset);
    file.write(reinterpret_cast<const char*>(module.data()), std::streamsize(module.size()));
}

// Gives memory back as the demo does, finds the device and loads the tune from TUNE_OFFSET;
// returns the load code.
inline uint16_t load_demo_tune(Pc& pc, SoundContext& sound) {
    pc.dos_resize(pc.psp_segment(), PROGRAM_PARAGRAPHS);
    sound_init(sound, INIT_QUIET);
    return sound_load_module(sound, TUNE_OFFSET);
}

// The DOS blocks the program with PSP `psp` holds besides its environment and itself.
inline size_t blocks_beyond_program(const Pc& pc, uint16_t psp) {
    return blocks_owned_by(pc, psp).size() - 2;
}

// Files the host process has open.
inline size_t host_open_files() {
    return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                std::filesystem::directory_iterator{}));
}

// After the program with PSP `psp` has ended: DOS's chain is whole, none of its blocks is the
// program's, and the next program on the machine finds every file handle free.
inline void expect_nothing_held(Machine& machine, uint16_t psp) {
    EXPECT_FALSE(arena_blocks(machine).empty()) << "the chain of memory blocks is whole";
    EXPECT_TRUE(blocks_owned_by(machine, psp).empty()) << "DOS took the program's blocks back";
    bool all_handles_free = true;
    machine.run([&](Pc& pc) {
        for (uint16_t h = DosFiles::STANDARD_HANDLES; h < DosFiles::HANDLE_COUNT; ++h) {
            const DosResult opened = pc.dos_open("FENWALDO.EXE", 0);
            all_handles_free &= !opened.carry && opened.ax == h;
        }
    });
    EXPECT_TRUE(all_handles_free) << "DOS closed the program's files";
}
