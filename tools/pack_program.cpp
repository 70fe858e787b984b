// pack_program EXECUTABLE MODULE REGION_BYTES OUTPUT
//
// Writes the program file: the executable, padded with zeros to exactly REGION_BYTES (the
// module offset the program was built with), then the module. Fails when the executable does
// not fit its region, so a growing build can never move the tune.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/asset_file.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: pack_program EXECUTABLE MODULE REGION_BYTES OUTPUT\n");
        return 2;
    }
    try {
        Bytes program = read_file(argv[1]);
        Bytes module = read_file(argv[2]);
        size_t region = std::stoul(argv[3]);
        if (program.size() > region) {
            std::fprintf(stderr,
                         "pack_program: %s is %zu bytes, more than its %zu-byte region; raise "
                         "FENWALDO_PROGRAM_REGION\n",
                         argv[1], program.size(), region);
            return 1;
        }
        program.resize(region, 0);
        program.insert(program.end(), module.begin(), module.end());
        std::filesystem::path output = argv[4];
        write_file(output, program);
        std::filesystem::permissions(output,
                                     std::filesystem::perms::owner_exec |
                                         std::filesystem::perms::group_exec |
                                         std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pack_program: %s\n", error.what());
        return 1;
    }
    return 0;
}
