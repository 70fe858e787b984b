// DOS memory: the arena of paragraphs below display memory, kept as a chain of memory control
// blocks in real-mode memory, as DOS keeps it.
//
// Each block is preceded by a 16-byte MCB one paragraph below it:
//   +0  'M' if more blocks follow, 'Z' for the last
//   +1  owner PSP segment (0 = free, 8 = DOS)
//   +3  size in paragraphs, not counting the MCB
//   +8  owner's program name, up to 8 bytes (DOS 4 and later)
// The next MCB follows at segment + size + 1. Allocation is first fit; adjacent free blocks
// are merged before a search and when a block grows. Errors are DOS's: 7 when the chain is
// broken, 8 when memory is short (with the largest size that would fit in bx), 9 when the
// segment is not a block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/pc.h"

class DosMemory {
  public:
    static constexpr uint16_t MCB_DESTROYED = 7;
    static constexpr uint8_t MORE = 'M';
    static constexpr uint8_t LAST = 'Z';

    DosMemory(Pc& memory, uint16_t first_mcb, uint16_t end_segment)
        : memory_(memory), first_mcb_(first_mcb), end_(end_segment) {}

    void write_mcb(uint16_t mcb, uint8_t type, uint16_t owner, uint16_t size,
                   const std::string& name = {});

    DosResult allocate(uint16_t paragraphs, uint16_t owner);  // 48h
    DosResult free(uint16_t segment);                         // 49h
    DosResult resize(uint16_t segment, uint16_t paragraphs);  // 4Ah
    // 4Ch: every block of `owner` becomes free.
    void free_owned_by(uint16_t owner);

  private:
    struct Block {
        uint16_t mcb;
        uint8_t type;
        uint16_t owner;
        uint16_t size;
    };

    std::optional<Block> block_at(uint16_t mcb) const;
    void store(const Block& block);
    // Joins the free blocks that directly follow `block` into it; false if the chain is broken.
    bool absorb_following_free(Block& block);
    // Cuts `block` down to `paragraphs`, the rest becoming a free block after it.
    void split(Block& block, uint16_t paragraphs);
    // Finds the block whose data starts at `segment`; error 7 or 9 in `error` otherwise.
    std::optional<Block> find(uint16_t segment, uint16_t& error) const;

    Pc& memory_;
    uint16_t first_mcb_;
    uint16_t end_;
};
