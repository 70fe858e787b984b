// Where the tune begins in the program file.
#pragma once

#include <cstdint>

// The program file is the executable padded to a fixed length, then the module; the build
// fixes that length, so the module is found without a search.
constexpr uint32_t MODULE_FILE_OFFSET = FENWALDO_PROGRAM_REGION;
