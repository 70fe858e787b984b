// A small song on an emulated UltraSound, as the loader and gus_install leave it: card set
// up with 15 voices, tempo 125 and speed 6 (150 interrupts per row, ticks of 25), pattern data
// at card address 0 followed by the samples. Tests write cells into card memory, step
// interrupts, and look at the voices' registers on the card.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/core/detection.h"
#include "sound/hardware/gus_card.h"
#include "sound/replay/play_row.h"
#include "sound/replay/replay.h"
#include "tests/support/gf1_log.h"
#include "tests/support/gf1_pc.h"
#include "tests/support/module_builder.h"  // Cell

class GusReplayTest : public ::testing::Test {
  protected:
    static constexpr uint16_t BASE = 0x240;
    static constexpr uint32_t ROW = 150;  // interrupts per row at tempo 125, speed 6
    static constexpr uint16_t TICK = 25;
    static constexpr uint8_t NOTE = 47;   // frequency value 206
    static constexpr uint8_t SAMPLE = 1;  // 1,000 bytes, volume 40, no loop
    static constexpr uint8_t LOOPED = 2;  // 2,000 bytes, loop 100 + 300, volume 64

    explicit GusReplayTest(uint8_t channels = 4) {
        set_gus_ports(s, BASE);
        s.device_type = DEVICE_GUS;
        s.channel_count = channels;
        s.channel_count_x2 = uint16_t(2 * channels);
        s.song_length = 8;
        for (uint8_t i = 0; i < 8; ++i) s.order_table[i] = i;
        s.pattern_data_size = 8 * pattern_size();
        set_sample(0, s.pattern_data_size, 0, 0, 0, 0);
        set_sample(SAMPLE, s.pattern_data_size, 1000, 0, 0, 40);
        set_sample(LOOPED, s.pattern_data_size + 1000, 2000, 100, 300, 64);
        for (uint32_t row = 0; row < 64; ++row)
            for (uint32_t c = 0; c < channels; ++c) set(0, row, c, Cell{});
        gus_initialise(sound);
        gus_reset(sound, 0);
        gus_build_row_length_table(sound);
        start_row_timing(sound);
    }

    // The tables as the loader leaves them: the end is the loop end for a looping sample.
    void set_sample(uint8_t k, uint32_t start, uint16_t length, uint16_t loop_start,
                    uint16_t loop_length, uint16_t volume) {
        s.samples.length[k] = loop_length != 0 ? uint16_t(loop_start + loop_length) : length;
        s.samples.loop_start[k] = loop_start;
        s.samples.loop_length[k] = loop_length;
        if (k < MODULE_SAMPLES) s.samples.volume[k] = volume;
        s.gus_samples.start[k] = start;
        s.gus_samples.end[k] = start + s.samples.length[k];
        s.gus_samples.loop_start[k] = start + loop_start;
    }

    uint32_t row_size() const { return uint32_t(s.channel_count) * 4; }
    uint32_t pattern_size() const { return row_size() * 64; }

    // Cells go straight into card memory, past the program's port log.
    void set(uint32_t pattern, uint32_t row, uint32_t channel, Cell cell) {
        const uint32_t at = pattern * pattern_size() + row * row_size() + channel * 4;
        const uint8_t bytes[4] = {cell.instrument, cell.note, cell.command, cell.parameter};
        for (uint32_t i = 0; i < 4; ++i) {
            card_write8(0x44, uint8_t((at + i) >> 16));
            card_write(0x103, 0x43);
            pc.card.write16(BASE + 0x104, uint16_t(at + i));
            card_write(0x107, bytes[i]);
        }
    }
    void command(uint32_t row, uint32_t channel, uint8_t e, uint8_t p) {
        set(0, row, channel, Cell{0, 0xFF, e, p});
    }

    // One timer interrupt of the GUS path, one timer period after the last.
    void interrupt() {
        pc.pass(954 * PIT_CLOCK_UNITS);
        sequencer_step(sound, gus_play_row);
    }
    void run(uint32_t interrupts) {
        for (uint32_t i = 0; i < interrupts; ++i) interrupt();
    }
    // Makes the next interrupt read the row at row_pointer, and runs it: the first
    // interrupt of that row.
    void read_row_now() {
        s.timing.row_countdown = 0;
        interrupt();
    }

    // The voice's registers as the card holds them.
    uint16_t frequency(uint8_t voice) { return voice_read16(voice, 0x81); }
    uint16_t volume_register(uint8_t voice) { return voice_read16(voice, 0x89); }
    uint8_t control(uint8_t voice) { return voice_read8(voice, 0x80); }
    uint8_t pan(uint8_t voice) { return voice_read8(voice, 0x8C); }
    // Byte addresses.
    uint32_t current(uint8_t voice) { return address(voice, 0x8A); }
    uint32_t loop_start(uint8_t voice) { return address(voice, 0x82); }
    uint32_t end(uint8_t voice) { return address(voice, 0x84); }

    // The GF1 operations the program made since `mark` (an index into the port log), without
    // the row fetch that starts every row.
    std::vector<std::string> operations_after_row_fetch(size_t mark = 0) {
        std::vector<PortAccess> log(pc.accesses.begin() + long(mark), pc.accesses.end());
        std::vector<std::string> ops = gf1_operations(log, BASE);
        auto fetched = std::find(ops.rbegin(), ops.rend(), "dram?");
        if (fetched != ops.rend()) ops.erase(ops.begin(), fetched.base());
        return ops;
    }

    Gf1Pc pc{BASE};
    SoundContext sound{pc};
    SoundState& s = sound.state;

  private:
    void card_write(uint16_t offset, uint8_t value) {
        pc.card.write(uint16_t(BASE + offset), value);
    }
    void card_write8(uint8_t reg, uint8_t value) {
        card_write(0x103, reg);
        card_write(0x105, value);
    }
    uint16_t voice_read16(uint8_t voice, uint8_t reg) {
        card_write(0x102, voice);
        card_write(0x103, reg);
        const uint8_t low = pc.card.read(BASE + 0x104);
        return uint16_t(low | pc.card.read(BASE + 0x105) << 8);
    }
    uint8_t voice_read8(uint8_t voice, uint8_t reg) {
        card_write(0x102, voice);
        card_write(0x103, reg);
        return pc.card.read(BASE + 0x105);
    }
    uint32_t address(uint8_t voice, uint8_t high_reg) {
        const uint32_t position = uint32_t(voice_read16(voice, high_reg)) << 16 |
                                  voice_read16(voice, uint8_t(high_reg + 1));
        return position >> 9;
    }
};
