// The GUS playback driver: the card mixes the voices, so the timer interrupt only has to run
// the replay engine. It runs at 1,193,182 / 954 (about 1,250.7 interrupts a second) and hands
// every 17th interrupt on to the handler found at install, which therefore runs about four
// times its usual rate while the driver is installed.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

constexpr uint16_t GUS_TIMER_DIVISOR = 954;
constexpr uint16_t GUS_CHAIN_INTERVAL = 17;

// Called by sound_start for the GUS: resets the card (keep_device_setup 1 only stops the
// voices), sets the row timing and hooks the timer. Does nothing while already installed.
void gus_install(SoundContext& sound, uint16_t keep_device_setup);
// Called by sound_shutdown for the GUS: restores the timer and its vector, then resets the
// card. Without an install only the card is reset.
void gus_remove(SoundContext& sound, uint16_t keep_device_setup);
// The interrupt-8 handler; the machine calls it through the far address of gus_install.
void gus_timer_isr(SoundContext& sound);

// The far address at which this sound system's GUS handler is installed.
FarPtr gus_handler_address(SoundContext& sound);
