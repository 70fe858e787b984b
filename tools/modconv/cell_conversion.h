// Turns tracker cells into the system's cells, command by meaning.
//
// Some tracker commands lean on what the channel remembers from earlier cells (a parameter of
// 0 repeats the last one); here the target format remembers less, so the converter keeps that
// memory itself while it walks the song and writes the parameter out.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "tools/modconv/conversion_report.h"
#include "tools/modconv/native_module.h"
#include "tools/modconv/protracker_module.h"

namespace modconv {

struct ChannelMemory {
    uint8_t tone_porta_speed = 0;
    uint8_t tremolo_speed = 0;
    uint8_t tremolo_depth = 0;
    uint8_t sample_offset = 0;
};

// What the walk through the song carries from row to row.
struct SongMemory {
    uint8_t speed = 6;  // ticks per row
    std::array<ChannelMemory, 8> channels{};
};

// One cell, given the speed of its row.
PatternCell convert_cell(const TrackerCell& cell, uint8_t row_speed, ChannelMemory& memory,
                         ConversionReport& report);

// One row of up to eight cells: the row's speed change applies to the whole row, a position
// jump takes over a pattern break of the same row, and speed, tempo and pattern delay commands
// move ahead of the channels' own commands.
void convert_row(std::span<const TrackerCell> row, std::span<PatternCell> out, SongMemory& memory,
                 ConversionReport& report);

}  // namespace modconv
