/*
 * Gives each routine and context pair a slot whose index times SLOT_SIZE is the offset, which
 * call() divides back.
 */
#include "platform/handler_table.h"

#include <stdexcept>

FarPtr HandlerTable::address_of(InterruptRoutine routine, void* context) {
    auto key = std::make_pair(routine, context);
    auto found = offsets_.find(key);
    if (found != offsets_.end()) return FarPtr{found->second, SEGMENT};
    // Slot 16384 would have offset 0x10000, which wraps to 0 in 16 bits.
    if (slots_.size() >= 0x10000 / SLOT_SIZE) throw std::length_error("handler table full");
    auto offset = uint16_t(slots_.size() * SLOT_SIZE);
    slots_.push_back(key);
    offsets_.emplace(key, offset);
    return FarPtr{offset, SEGMENT};
}
