// The demo's program file for a machine without the native build's Fenwaldo.exe.
#pragma once

#include <filesystem>

// Writes `folder`/FENWALDO.EXE as the native build packs it: the executable's region (zeros
// here, the program being the WebAssembly itself), then the tune at the offset the program
// was compiled with. Throws std::runtime_error when it cannot.
void write_program_file(const std::filesystem::path& folder);
