// A GF1 on a clock that the test sets, driven through its ports the way a program drives it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gf1.h"
#include "tests/support/manual_clock.h"

// The moment the card makes its frame number `frame` (counting from 1) when the voice count
// has been `voices` since time 0.
inline VirtualTime gf1_frame_time(uint64_t frame, uint32_t voices) {
    const int64_t units = int64_t(voices) * TIME_UNITS_PER_SECOND;
    const int64_t slots = Gf1::VOICE_SLOTS_PER_SECOND;
    return int64_t(frame) * (units / slots) + int64_t(frame) * (units % slots) / slots;
}

struct Gf1Rig {
    static constexpr uint16_t BASE = 0x240;

    ManualClock clock;
    Gf1 card;

    explicit Gf1Rig(uint32_t memory_kb = 1024) : card(clock, BASE, memory_kb) {}

    void select_voice(uint8_t voice) { card.write(BASE + 0x102, voice); }
    void write8(uint8_t reg, uint8_t value) {
        card.write(BASE + 0x103, reg);
        card.write(BASE + 0x105, value);
    }
    void write16(uint8_t reg, uint16_t value) {
        card.write(BASE + 0x103, reg);
        card.write16(BASE + 0x104, value);
    }
    uint8_t read8(uint8_t reg) {
        card.write(BASE + 0x103, reg);
        return card.read(BASE + 0x105);
    }
    uint16_t read16(uint8_t reg) {
        card.write(BASE + 0x103, reg);
        uint8_t low = card.read(BASE + 0x104);
        return uint16_t(low | card.read(BASE + 0x105) << 8);
    }

    void set_dram_address(uint32_t address) {
        write8(0x44, uint8_t(address >> 16));
        write16(0x43, uint16_t(address));
    }
    void poke(uint32_t address, uint8_t value) {
        set_dram_address(address);
        card.write(BASE + 0x107, value);
    }
    uint8_t peek(uint32_t address) {
        set_dram_address(address);
        return card.read(BASE + 0x107);
    }
    void poke_bytes(uint32_t address, const std::vector<int8_t>& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) poke(uint32_t(address + i), uint8_t(bytes[i]));
    }

    // The usual start-up: out of reset with the DAC on, `voices` active voices.
    void start_up(uint32_t voices = 15) {
        write8(0x4C, 0);
        write8(0x4C, 1);
        write8(0x4C, 7);
        write8(0x0E, uint8_t(0xC0 | (voices - 1)));
    }

    // Positions in 1/512 byte, as the registers hold them.
    void set_position(uint8_t high_register, uint32_t position) {
        write16(high_register, uint16_t(position >> 16));
        write16(uint8_t(high_register + 1), uint16_t(position));
    }
    uint32_t position() { return uint32_t(read16(0x8A)) << 16 | read16(0x8B); }

    struct Voice {
        uint32_t start = 0;  // byte addresses
        uint32_t loop_start = 0;
        uint32_t end = 0;
        bool loop = false;
        uint16_t frequency = 1024;  // one byte per frame
        uint16_t volume = 0xFFF0;
        uint8_t pan = 0;
    };
    void start_voice(uint8_t voice, const Voice& v) {
        select_voice(voice);
        write8(0x00, 3);
        write8(0x0D, 3);
        write16(0x01, v.frequency);
        set_position(0x0A, v.start << 9);
        set_position(0x02, v.loop_start << 9);
        set_position(0x04, v.end << 9);
        write8(0x0C, v.pan);
        write16(0x09, v.volume);
        write8(0x00, v.loop ? 8 : 0);
    }

    // Runs the clock to the card's frame number `frame` and returns every sample made so far
    // and not yet taken, interleaved left, right.
    std::vector<int16_t> run_to_frame(uint64_t frame, uint32_t voices = 15) {
        clock.set(gf1_frame_time(frame, voices));
        return take();
    }
    std::vector<int16_t> take() {
        std::vector<int16_t> samples;
        for (const SoundBlock& block : card.collect()) {
            samples.insert(samples.end(), block.samples.begin(), block.samples.end());
        }
        return samples;
    }
};
