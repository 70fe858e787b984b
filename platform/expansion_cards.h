// The cards a configuration fits into the machine's slots, each built and attached to it
// (device_registry.h): the machine core holds them here and knows none of them by its kind.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/device_registry.h"

struct MachineConfig;
class Gf1;
class SoundBlaster;

struct ExpansionCards {
    ExpansionCards();
    ~ExpansionCards();
    ExpansionCards(const ExpansionCards&) = delete;
    ExpansionCards& operator=(const ExpansionCards&) = delete;

    // Builds the cards `config` names and attaches them, after the system board's devices: a
    // card's claim on a port replaces theirs.
    void fit(const MachineConfig& config, const Clock& clock, DeviceRegistry& devices);

    // Null when not fitted.
    std::unique_ptr<Gf1> gf1;
    std::unique_ptr<SoundBlaster> sound_blaster;
};
