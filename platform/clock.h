// The machine's virtual clock as devices see it: the current time, read-only. The machine
// advances it; devices bring their output up to `now()` lazily.
#pragma once

#include "platform/virtual_time.h"

class Clock {
  public:
    VirtualTime now() const { return now_; }

  protected:
    VirtualTime now_ = 0;
};
