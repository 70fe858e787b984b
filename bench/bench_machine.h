// What the benchmarks share: a machine configuration built in code whose console output is
// dropped, the cards fitted as the demo's front end fits them, and the demo's tune loaded the
// way a program loads it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/machine.h"
#include "sound/core/sound.h"

// Never from the host's environment; console output goes to `quiet`. The DOS current
// directory is FENWALDO_ASSETS_DIR, where load_tune finds the tune.
inline MachineConfig quiet_config(
    std::ostream& quiet, const std::filesystem::path& dos_directory = FENWALDO_ASSETS_DIR) {
    MachineConfig config;
    config.dos_directory = dos_directory;
    config.standard_output = &quiet;
    config.standard_error = &quiet;
    return config;
}

inline void fit_sound_blaster(MachineConfig& config) {
    config.sound_blaster_port = 0x220;
    config.environment.push_back("BLASTER=A220 I7 D1 T3");
}

inline void fit_gus(MachineConfig& config) {
    config.gus_port = 0x240;
    config.environment.push_back("ULTRASND=240,3,3,5,5");
}

// Gives back the memory the loader needs, finds the card by `mode` and loads assets/tune.mod
// (its module at offset 0) from the DOS current directory.
inline bool load_tune(SoundContext& sound, uint16_t mode) {
    Pc& pc = sound.pc;
    pc.dos_resize(pc.psp_segment(), 0x1000);
    const std::string name = "TUNE.MOD";
    std::copy(name.begin(), name.end(), sound.state.module_file_name.begin());
    sound.state.module_file_name[name.size()] = '\0';
    sound_init(sound, mode);
    return sound_load_module(sound, 0) == LOAD_OK;
}
