// Tells by content which kind of module a file holds, so players can open both.
#pragma once

#include <cstdint>
#include <span>

namespace modconv {

enum class ModuleKind {
    Unknown,
    Native,   // the system's own format, ready to load
    Tracker,  // a ProTracker-style module that convert_protracker reads
};

// A native module has the marker "4" or "8" at byte 951 and a total length at byte 1080 that
// the file covers; a tracker tag read as that length is hundreds of megabytes, so the two
// cannot be confused. Anything else is judged by its tag, or as an old 15-sample module.
ModuleKind detect_module_kind(std::span<const uint8_t> bytes);

}  // namespace modconv
