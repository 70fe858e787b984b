// mod2fen's command line: what to convert into what, or the status to end with at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/modconv/card_rules.h"

struct Mod2FenCommand {
    std::string input_path;   // never empty
    std::string output_path;  // never empty, and not the input
    bool strict = false;
    bool quiet = false;
    modconv::Card card = modconv::Card::Gus;
    int separation = 50;  // percent
    uint32_t gus_memory_kb = 1024;
};

struct ParsedMod2FenCommand {
    std::optional<Mod2FenCommand> command;  // empty when the program should end at once
    int exit_code = 0;  // then: 0 after --help or --version, EXIT_BAD_USAGE for bad options
};

// Reads the command line; prints help, the version or, in one line, what is wrong with it.
ParsedMod2FenCommand parse_mod2fen_command(int argc, char** argv);
