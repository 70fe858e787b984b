// Which shared libraries this test process has mapped, to show what a run loads on demand.
#pragma once

#include <fstream>
#include <string>

// Whether a library whose file name starts with `prefix` is mapped into this process.
inline bool library_loaded(const std::string& prefix) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.rfind('/');
        if (slash != std::string::npos && line.compare(slash + 1, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}
