/*
 * Allocates, frees and resizes blocks by walking the control blocks in emulated memory from
 * first_mcb_ on each call, with no second copy of the chain kept here. block_at() hands out a
 * checked copy of one control block, and a change to that copy counts only once store() writes it
 * back. absorb_following_free() and split() keep the chain gapless by counting the paragraph each
 * control block takes.
 */
#include "platform/dos_memory.h"

#include <algorithm>

namespace {
DosResult failure(uint16_t error, uint16_t largest = 0) {
    return DosResult{true, error, largest, 0};
}
}  // namespace

// Clearing the whole paragraph first leaves a short name padded with zeros, so it must come before
// the other writes.
void DosMemory::write_mcb(uint16_t mcb, uint8_t type, uint16_t owner, uint16_t size,
                          const std::string& name) {
    memory_.fill_memory(mcb, 0, 0, 16);
    store(Block{mcb, type, owner, size});
    memory_.copy_to_memory(mcb, 8, name.data(), std::min<size_t>(name.size(), 8));
}

std::optional<DosMemory::Block> DosMemory::block_at(uint16_t mcb) const {
    uint8_t type = memory_.peek8(mcb, 0);
    if (type != MORE && type != LAST) return std::nullopt;
    Block block{mcb, type, memory_.peek16(mcb, 1), memory_.peek16(mcb, 3)};
    // The sum is taken in 32 bits so that a corrupt size can't wrap round and pass. This bound
    // also keeps merged sizes within 16 bits.
    if (uint32_t(mcb) + 1 + block.size > end_) return std::nullopt;
    return block;
}

void DosMemory::store(const Block& block) {
    memory_.poke8(block.mcb, 0, block.type);
    memory_.poke16(block.mcb, 1, block.owner);
    memory_.poke16(block.mcb, 3, block.size);
}

bool DosMemory::absorb_following_free(Block& block) {
    while (block.type == MORE) {
        auto next = block_at(uint16_t(block.mcb + 1 + block.size));
        if (!next) return false;
        if (next->owner != 0) break;
        // The extra 1 is the swallowed control block: 4 paragraphs followed by a free 10 make 15.
        // Taking over the type passes the end mark along.
        block.size = uint16_t(block.size + 1 + next->size);
        block.type = next->type;
    }
    store(block);
    return true;
}

void DosMemory::split(Block& block, uint16_t paragraphs) {
    // The remainder needs a paragraph for its own control block: cutting 10 to 4 leaves 5. Cutting
    // to one less than the size leaves a free block of size 0, which a later merge takes back.
    if (paragraphs >= block.size) return;
    Block rest{uint16_t(block.mcb + 1 + paragraphs), block.type, 0,
               uint16_t(block.size - paragraphs - 1)};
    write_mcb(rest.mcb, rest.type, 0, rest.size);
    block.type = MORE;
    block.size = paragraphs;
    store(block);
}

std::optional<DosMemory::Block> DosMemory::find(uint16_t segment, uint16_t& error) const {
    uint32_t mcb = first_mcb_;
    while (true) {
        auto block = block_at(uint16_t(mcb));
        if (!block) {
            error = MCB_DESTROYED;
            return std::nullopt;
        }
        if (mcb + 1 == segment) return block;
        // Control blocks lie in ascending order, so once the walk has passed the segment it can't
        // be a block start.
        if (block->type == LAST || mcb + 1 > segment) break;
        mcb += 1u + block->size;
    }
    error = DOS_INVALID_BLOCK;
    return std::nullopt;
}

DosResult DosMemory::allocate(uint16_t paragraphs, uint16_t owner) {
    uint16_t largest = 0;
    uint32_t mcb = first_mcb_;
    while (true) {
        auto block = block_at(uint16_t(mcb));
        if (!block) return failure(MCB_DESTROYED);
        if (block->owner == 0) {
            // Merging happens during the search and stays even if the request fails. A request for
            // 0xFFFF paragraphs can't fit, so it only reports the largest free block.
            if (!absorb_following_free(*block)) return failure(MCB_DESTROYED);
            if (block->size >= paragraphs) {
                split(*block, paragraphs);
                // split() may have stored the block while still free, so the owner has to be
                // written afterwards.
                block->owner = owner;
                store(*block);
                return DosResult{false, uint16_t(block->mcb + 1), 0, 0};
            }
            largest = std::max(largest, block->size);
        }
        if (block->type == LAST) break;
        mcb += 1u + block->size;
    }
    return failure(DOS_INSUFFICIENT_MEMORY, largest);
}

DosResult DosMemory::free(uint16_t segment) {
    uint16_t error = 0;
    auto block = find(segment, error);
    if (!block) return failure(error);
    // Only the owner changes; joining with free neighbours waits for a later allocate() or
    // resize().
    block->owner = 0;
    store(*block);
    return DosResult{};
}

DosResult DosMemory::resize(uint16_t segment, uint16_t paragraphs) {
    uint16_t error = 0;
    auto block = find(segment, error);
    if (!block) return failure(error);
    if (paragraphs > block->size) {
        // Growing takes the free blocks that follow; a grow that still falls short leaves the
        // block as large as it could become, as DOS does.
        if (!absorb_following_free(*block)) return failure(MCB_DESTROYED);
        // A block of 10 followed by a free 5, asked to grow to 20, stays at 16 and reports 16.
        if (paragraphs > block->size) return failure(DOS_INSUFFICIENT_MEMORY, block->size);
    }
    split(*block, paragraphs);
    return DosResult{};
}

void DosMemory::free_owned_by(uint16_t owner) {
    uint32_t mcb = first_mcb_;
    // A broken chain ends the walk quietly, leaving the blocks beyond it as they were.
    while (auto block = block_at(uint16_t(mcb))) {
        if (block->owner == owner) {
            block->owner = 0;
            store(*block);
        }
        if (block->type == LAST) break;
        mcb += 1u + block->size;
    }
}
