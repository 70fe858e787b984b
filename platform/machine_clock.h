// The clock as the machine holds it: devices read it through Clock, only the machine moves it.
#pragma once

#include "platform/clock.h"

class MachineClock : public Clock {
  public:
    void set(VirtualTime time) { now_ = time; }
};
