/*
 * Builds each card whose port the configuration gives, attaches it to the registry and owns it.
 */
#include "platform/expansion_cards.h"

#include "platform/gf1.h"
#include "platform/machine.h"
#include "platform/sound_blaster.h"

ExpansionCards::ExpansionCards() = default;

void ExpansionCards::fit(const MachineConfig& config, const Clock& clock, DeviceRegistry& devices) {
    if (config.gus_port) {
        gf1 = std::make_unique<Gf1>(clock, *config.gus_port, config.gus_memory_kb);
        gf1->attach(devices);
    }
    if (config.sound_blaster_port) {
        sound_blaster = std::make_unique<SoundBlaster>(clock, *config.sound_blaster_port);
        sound_blaster->attach(devices);
    }
}

// Defined here because destroying the unique_ptr members needs the complete card types.
ExpansionCards::~ExpansionCards() = default;
