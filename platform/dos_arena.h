// DOS's chain of memory control blocks as it stands in memory, read from outside the program:
// for tests and fuzz targets that check what a program still holds.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dos_memory.h"
#include "platform/dos_process.h"
#include "platform/pc.h"

struct ArenaBlock {
    uint16_t segment = 0;  // of the data, one paragraph above the control block
    uint16_t owner = 0;
    uint16_t size = 0;
};

// The blocks in chain order; empty if the chain is broken.
inline std::vector<ArenaBlock> arena_blocks(const Pc& memory) {
    std::vector<ArenaBlock> blocks;
    uint32_t mcb = DosProcess::FIRST_MCB;
    while (mcb < DosProcess::ARENA_END) {
        const uint8_t type = memory.peek8(uint16_t(mcb), 0);
        if (type != DosMemory::MORE && type != DosMemory::LAST) return {};
        const ArenaBlock block{uint16_t(mcb + 1), memory.peek16(uint16_t(mcb), 1),
                               memory.peek16(uint16_t(mcb), 3)};
        blocks.push_back(block);
        if (type == DosMemory::LAST) return blocks;
        mcb += 1u + block.size;
    }
    return {};
}

// The blocks that `owner` still holds.
inline std::vector<ArenaBlock> blocks_owned_by(const Pc& memory, uint16_t owner) {
    std::vector<ArenaBlock> owned;
    for (const ArenaBlock& block : arena_blocks(memory))
        if (block.owner == owner) owned.push_back(block);
    return owned;
}
