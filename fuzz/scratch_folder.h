// The host folder a fuzz target puts its files in front of the emulated DOS (a TemporaryFolder
// named fenwaldo-fuzz-XXXXXX), and the check that a run leaves no host file open.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iterator>

#include "host/temporary_folder.h"

inline constexpr const char* SCRATCH_FOLDER_PREFIX = "fenwaldo-fuzz";

// The files the host process has open, to see that a run leaves none behind.
inline size_t host_open_files() {
    return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                std::filesystem::directory_iterator{}));
}
