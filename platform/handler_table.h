// Far addresses for the program's own interrupt handlers.
//
// A handler is a routine with its context; the vector table holds only a segment and an
// offset. Each distinct routine and context gets a slot in the reserved segment below, so the
// address can be stored, compared and chained like any other vector, and asking again gives the
// same address.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/pc.h"

class HandlerTable {
  public:
    static constexpr uint16_t SEGMENT = 0xF800;
    static constexpr uint16_t SLOT_SIZE = 4;

    FarPtr address_of(InterruptRoutine routine, void* context);

    // Runs the handler at `address` and returns true, or returns false if it is not one.
    bool call(FarPtr address) const {
        if (address.segment != SEGMENT || address.offset % SLOT_SIZE != 0) return false;
        size_t slot = address.offset / SLOT_SIZE;
        if (slot >= slots_.size()) return false;
        slots_[slot].first(slots_[slot].second);
        return true;
    }

  private:
    std::vector<std::pair<InterruptRoutine, void*>> slots_;
    std::map<std::pair<InterruptRoutine, void*>, uint16_t> offsets_;
};
