// Writes a TrackerModule back as a ProTracker-style file: used to build modules for tests and
// to make eight-channel modules that other players can read too.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/modconv/protracker_module.h"

namespace modconv {

// A 15-sample module gets the old 600-byte header without tag; otherwise the module's tag is
// written at byte 1080 and the layout decides how the patterns are stored.
std::vector<uint8_t> write_tracker_module(const TrackerModule& module);

// A module of up to four channels played twice over on eight (channel c of the result is
// channel c mod n of the original), tagged "8CHN".
TrackerModule doubled_to_eight_channels(const TrackerModule& four_channel_module);

}  // namespace modconv
