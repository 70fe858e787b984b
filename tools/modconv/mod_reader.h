// Reads ProTracker-style modules: 31 samples with a tag at byte 1080, or the older 15-sample
// modules without one. Every read is bounds-checked; malformed input yields an error line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tools/modconv/conversion_report.h"
#include "tools/modconv/protracker_module.h"

namespace modconv {

// Where the parts of the header sit in the two layouts.
struct TrackerHeaderLayout {
    int sample_count;
    size_t song_length_offset;  // then the restart byte, then the 128 orders
    size_t header_size;         // where the pattern data begins
};
inline constexpr TrackerHeaderLayout HEADER_31 = {31, 950, 1084};
inline constexpr TrackerHeaderLayout HEADER_15 = {15, 470, 600};

struct TrackerFormat {
    TrackerHeaderLayout header = HEADER_31;
    int channel_count = 4;
    PatternLayout layout = PatternLayout::Interleaved;
    std::array<char, 4> tag{};
};

// The file's layout judged from its header alone, or an error line when it is none we read.
std::optional<TrackerFormat> identify_tracker_format(std::span<const uint8_t> bytes,
                                                     std::string& error);

// The whole module, or nullopt with `report.error` set. Facts about the reading (FLT8 entries,
// trailing bytes) go into the report as well.
std::optional<TrackerModule> read_tracker_module(std::span<const uint8_t> bytes,
                                                 ConversionReport& report);

}  // namespace modconv
