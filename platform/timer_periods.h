// Every timer period the PIT raises, told to whoever listens, at its exact time.
//
// Raised periods follow the programmed rate exactly, whether or not the interrupt is delivered,
// so a device that samples on them (the Sound Blaster's held DAC value) keeps a steady stream
// even when the program loses interrupts. Listeners run in time order while the machine
// advances; the clock reads the period's time during the call. They must not call the Pc.
//
// A listener is a plain routine with its context rather than a std::function: it runs nearly
// ten thousand times a virtual second, and a direct call through one pointer is all it needs.
#pragma once

#include <vector>

#include "platform/virtual_time.h"

class TimerPeriods {
  public:
    using Routine = void (*)(void* context, VirtualTime time);

    void listen(Routine routine, void* context) { listeners_.push_back({routine, context}); }

    void raise(VirtualTime time) const {
        for (const Listener& listener : listeners_) listener.routine(listener.context, time);
    }

  private:
    struct Listener {
        Routine routine;
        void* context;
    };
    std::vector<Listener> listeners_;
};
