/*
 * Programs the GF1 by writing a register number to the select port and then moving the value
 * through a data port. Voice registers act on the voice that gus_select_voice chose last, and that
 * choice stays in the card, so a caller selects before it writes. The two set-up sequences use
 * these helpers to stop every voice, while upload, download and byte copy share walk_card_memory
 * for addressing.
 */
#include "sound/hardware/gus_card.h"

#include <algorithm>

void gus_select_voice(SoundContext& sound, uint8_t voice) {
    sound.pc.out(sound.state.gus_voice_select_port, voice);
}

void gus_write8(SoundContext& sound, uint8_t reg, uint8_t value) {
    sound.pc.out(sound.state.gus_register_select_port, reg);
    sound.pc.out(sound.state.gus_data_high_port, value);
}

void gus_write16(SoundContext& sound, uint8_t reg, uint16_t value) {
    sound.pc.out(sound.state.gus_register_select_port, reg);
    sound.pc.out16(sound.state.gus_data_low_port, value);
}

uint8_t gus_read8(SoundContext& sound, uint8_t reg) {
    sound.pc.out(sound.state.gus_register_select_port, reg);
    return sound.pc.in(sound.state.gus_data_high_port);
}

void gus_delay(SoundContext& sound) {
    // The values read are dropped; the time the eight port accesses take is the delay.
    for (int i = 0; i < 8; ++i) sound.pc.in(GUS_DELAY_PORT);
}

// Reading these three registers clears whatever interrupts the card has pending.
static void clear_pending_interrupts(SoundContext& sound) {
    gus_read8(sound, GUS_DMA_CONTROL);
    gus_read8(sound, GUS_SAMPLING_CONTROL);
    gus_read8(sound, GUS_VOICE_IRQ_SOURCE);
}

static void stop_dma_timers_and_sampling(SoundContext& sound) {
    // Both set-up sequences call this before clear_pending_interrupts, so these sources are off
    // before what they left pending is cleared.
    gus_write8(sound, GUS_DMA_CONTROL, 0);
    gus_write8(sound, GUS_TIMER_CONTROL, 0);
    gus_write8(sound, GUS_SAMPLING_CONTROL, 0);
}

void gus_reset(SoundContext& sound, uint16_t keep_device_setup) {
    const bool full = keep_device_setup != 1;
    if (full) {
        // Bit 0 of this register at 0 holds the GF1 in reset, and at 1 lets it run; the delays
        // give the chip time after each change.
        gus_write8(sound, GUS_RESET, 0);
        gus_delay(sound);
        gus_delay(sound);
        gus_write8(sound, GUS_RESET, 1);
        gus_delay(sound);
        gus_delay(sound);
        stop_dma_timers_and_sampling(sound);
        gus_write8(sound, GUS_ACTIVE_VOICES, 0xC0 | (GUS_VOICES - 1));  // 0xCE: the count less one
        sound.pc.in(sound.state.gus_irq_status_port);
        clear_pending_interrupts(sound);
    }
    // All 32 voices are stopped, not just the 15 active ones, so none is left running from an
    // earlier set-up with more voices.
    for (uint8_t voice = 0; voice < 32; ++voice) {
        gus_select_voice(sound, voice);
        gus_write8(sound, GUS_VOICE_CONTROL, 3);
        if (full) gus_write8(sound, GUS_RAMP_CONTROL, 3);
    }
    if (full) {
        // Cleared again now that the voices are stopped, so nothing raised meanwhile is pending
        // when the 7 below turns on the output and the card's interrupts.
        clear_pending_interrupts(sound);
        gus_write8(sound, GUS_RESET, 7);
    }
}

void gus_initialise(SoundContext& sound) {
    const uint16_t base = sound.state.gus_base_port;
    gus_write8(sound, GUS_RESET, 0);
    for (int i = 0; i < 6; ++i) sound.pc.in(base);
    gus_write8(sound, GUS_RESET, 1);
    for (int i = 0; i < 6; ++i) sound.pc.in(base);
    stop_dma_timers_and_sampling(sound);
    // The low bits hold the count less one, so 0xCD gives 14 voices, where a full gus_reset sets
    // 15.
    gus_write8(sound, GUS_ACTIVE_VOICES, 0xCD);
    sound.pc.in(sound.state.gus_irq_status_port);
    clear_pending_interrupts(sound);
    for (int voice = 31; voice >= 0; --voice) {
        gus_select_voice(sound, uint8_t(voice));
        gus_write8(sound, GUS_VOICE_CONTROL, 3);
        gus_write8(sound, GUS_RAMP_CONTROL, 3);
    }
    clear_pending_interrupts(sound);
    gus_write8(sound, GUS_RESET, 7);
    for (uint8_t voice = 0; voice < 20; ++voice) {
        gus_select_voice(sound, voice);
        gus_write8(sound, GUS_RAMP_RATE, 0x3F);
        gus_write16(sound, GUS_CURRENT_VOLUME, 0x009C);
    }
}

// Card memory byte by byte from `address` on: the address's low word before each byte, its
// high byte at the start and again whenever the low word wraps. `transfer(i)` moves byte i.
template <typename ByteTransfer>
static void walk_card_memory(SoundContext& sound, uint32_t address, size_t count,
                             ByteTransfer transfer) {
    gus_write8(sound, GUS_DRAM_ADDRESS_HIGH, uint8_t(address >> 16));
    for (size_t i = 0; i < count; ++i) {
        // The card does not advance the address by itself, so the low word is written for each
        // byte.
        gus_write16(sound, GUS_DRAM_ADDRESS_LOW, uint16_t(address));
        transfer(i);
        ++address;
        // After the byte at 0x1FFFF the address is 0x20000: its low word is 0, so the high byte 2
        // must go out before the next transfer.
        if (uint16_t(address) == 0)
            gus_write8(sound, GUS_DRAM_ADDRESS_HIGH, uint8_t(address >> 16));
    }
}

void gus_upload(SoundContext& sound, uint32_t address, std::span<const uint8_t> bytes) {
    const uint16_t port = sound.state.gus_dram_port;
    walk_card_memory(sound, address, bytes.size(), [&](size_t i) { sound.pc.out(port, bytes[i]); });
}

void gus_download(SoundContext& sound, uint32_t address, std::span<uint8_t> bytes) {
    const uint16_t port = sound.state.gus_dram_port;
    walk_card_memory(sound, address, bytes.size(), [&](size_t i) { bytes[i] = sound.pc.in(port); });
}

void gus_copy_byte(SoundContext& sound, uint32_t from, uint32_t to) {
    const uint16_t port = sound.state.gus_dram_port;
    uint8_t byte = 0;
    // The byte waits in a local variable because reading and writing share the card's one address
    // register pair.
    walk_card_memory(sound, from, 1, [&](size_t) { byte = sound.pc.in(port); });
    walk_card_memory(sound, to, 1, [&](size_t) { sound.pc.out(port, byte); });
}
