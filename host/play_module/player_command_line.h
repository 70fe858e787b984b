// play-module's command line: what to play and how, or the status to end with at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/play_module/play_module.h"

struct PlayModuleRun {
    PlayModuleOptions options;  // the cards as named, before ULTRASND and BLASTER place them
    std::vector<std::filesystem::path> files;  // never empty
    bool info = false;                         // --info: describe the files, play nothing
    bool json = false;
    bool window = false;
    bool shuffle = false;
};

struct ParsedPlayModuleRun {
    std::optional<PlayModuleRun> run;  // empty when the program should end at once
    int exit_code = 0;  // then: 0 after --help or --version, EXIT_BAD_USAGE for bad options
};

// Reads the command line; prints help, the version or, in one line, what is wrong with it.
ParsedPlayModuleRun parse_play_module_run(int argc, char** argv);

// "1,3" as channel bits (bit 0 for channel 1); throws std::invalid_argument naming what is
// wrong unless every entry is a channel number 1..8.
uint8_t channel_list(const std::string& list);
