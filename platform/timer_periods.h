// Every timer period the PIT raises, told to whoever listens, at its exact time.
//
// Raised periods follow the programmed rate exactly, whether or not the interrupt is delivered,
// so a device that samples on them (the Sound Blaster's held DAC value) keeps a steady stream
// even when the program loses interrupts. Listeners run in time order while the machine
// advances; the clock reads the period's time during the call. They must not call the Pc.
#pragma once

#include <functional>
#include <vector>

#include "platform/virtual_time.h"

class TimerPeriods {
  public:
    using Listener = std::function<void(VirtualTime)>;

    void listen(Listener listener) { listeners_.push_back(std::move(listener)); }

    void raise(VirtualTime time) const {
        for (const Listener& listener : listeners_) listener(time);
    }

  private:
    std::vector<Listener> listeners_;
};
