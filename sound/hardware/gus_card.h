// Register-level access to the UltraSound's GF1 chip: the register protocol, the reset and
// first-time set-up sequences, the delay, and byte transfers into the card's memory.
// Ports come from the port words in SoundState, which detection fills.
#pragma once

#include <cstdint>
#include <span>

#include "sound/state/sound_context.h"

// GF1 registers the system uses (voice registers below 0x40, global ones above).
enum GusRegister : uint8_t {
    GUS_VOICE_CONTROL = 0x00,
    GUS_FREQUENCY = 0x01,
    GUS_LOOP_START_HIGH = 0x02,
    GUS_LOOP_START_LOW = 0x03,
    GUS_END_HIGH = 0x04,
    GUS_END_LOW = 0x05,
    GUS_RAMP_RATE = 0x06,
    GUS_CURRENT_VOLUME = 0x09,
    GUS_CURRENT_HIGH = 0x0A,
    GUS_CURRENT_LOW = 0x0B,
    GUS_PAN = 0x0C,
    GUS_RAMP_CONTROL = 0x0D,
    GUS_ACTIVE_VOICES = 0x0E,
    GUS_DMA_CONTROL = 0x41,
    GUS_DRAM_ADDRESS_LOW = 0x43,
    GUS_DRAM_ADDRESS_HIGH = 0x44,
    GUS_TIMER_CONTROL = 0x45,
    GUS_SAMPLING_CONTROL = 0x49,
    GUS_RESET = 0x4C,
    GUS_VOICE_IRQ_SOURCE = 0x8F,
};

// The active voices of a full gus_reset: the frequency tuning assumes the GF1's output rate
// with 15 (617,400 / 15 = 41,160 Hz).
constexpr uint8_t GUS_VOICES = 15;

// The port read that gives the card time between register accesses (not one of the card's).
constexpr uint16_t GUS_DELAY_PORT = 0x300;

// Selects a voice (0..31) for the voice registers that follow.
void gus_select_voice(SoundContext& sound, uint8_t voice);
// Selects `reg` and writes one byte at 3X5.
void gus_write8(SoundContext& sound, uint8_t reg, uint8_t value);
// Selects `reg` and writes a 16-bit value at 3X4 (high byte to 3X5) in one access.
void gus_write16(SoundContext& sound, uint8_t reg, uint16_t value);
// Selects `reg` and reads 3X5.
uint8_t gus_read8(SoundContext& sound, uint8_t reg);

// Eight reads of port 0x300.
void gus_delay(SoundContext& sound);
// keep_device_setup 1: only stops all 32 voices; anything else: full reset of the GF1 with 15
// active voices and every voice stopped.
void gus_reset(SoundContext& sound, uint16_t keep_device_setup);
// The card's first set-up after detection; sound_init follows it with gus_reset(0).
void gus_initialise(SoundContext& sound);
// Copies `bytes` into card memory from `address` on.
void gus_upload(SoundContext& sound, uint32_t address, std::span<const uint8_t> bytes);
// Copies the byte at card address `from` to card address `to`.
void gus_copy_byte(SoundContext& sound, uint32_t from, uint32_t to);
// Fills `bytes` with card memory from `address` on.
void gus_download(SoundContext& sound, uint32_t address, std::span<uint8_t> bytes);
