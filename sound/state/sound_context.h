// The sound system's context: its state record and the machine it drives. Every routine of the
// sound system takes it by reference, so a test can build as many fresh systems as it likes.
#pragma once

#include "platform/pc.h"
#include "sound/state/sound_state.h"

struct SoundContext {
    explicit SoundContext(Pc& machine) : pc(machine) {}

    SoundState state{};
    Pc& pc;
};
