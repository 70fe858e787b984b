// A clock that a device test moves by hand.
#pragma once

#include "platform/clock.h"

class ManualClock : public Clock {
  public:
    void set(VirtualTime time) { now_ = time; }
    void advance(VirtualTime units) { now_ += units; }
};

constexpr VirtualTime MICROSECOND_UNITS = TIME_UNITS_PER_SECOND / 1'000'000;
