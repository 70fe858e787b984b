// A small song in a fake machine, as the loader and the software start routine leave it:
// converted note steps, tempo 125 and speed 6 (1,200 interrupts per row, ticks of 200),
// pattern data in DOS memory, two samples. Tests write cells and step interrupts.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "sound/replay/replay.h"
#include "sound/state/sound_context.h"
#include "tests/support/fake_pc.h"
#include "tests/support/pattern_builder.h"

class ReplayTest : public ::testing::Test {
  protected:
    static constexpr uint16_t PATTERN_SEGMENT = 0x3000;
    static constexpr uint32_t ROW = 1200;  // interrupts per row at tempo 125, speed 6
    static constexpr uint16_t TICK = 200;
    static constexpr uint8_t NOTE = 30;  // a note in the middle of the table
    static constexpr uint8_t SAMPLE = 1;
    static constexpr uint8_t LOOPED = 2;

    explicit ReplayTest(uint8_t channels = 4) : patterns(pc, PATTERN_SEGMENT, channels) {
        s.channel_count = channels;
        s.channel_count_x2 = uint16_t(2 * channels);
        s.song_length = 8;
        for (uint8_t i = 0; i < 8; ++i) s.order_table[i] = i;
        s.pattern_segment = PATTERN_SEGMENT;
        s.row_pointer = 0;
        s.samples.length[SAMPLE] = 1000;
        s.samples.volume[SAMPLE] = 40;
        s.samples.length[LOOPED] = 2000;
        s.samples.loop_start[LOOPED] = 100;
        s.samples.loop_length[LOOPED] = 300;
        s.samples.volume[LOOPED] = 64;
        convert_note_steps(sound);
        build_row_length_table(sound);
        start_row_timing(sound);
    }

    // One timer interrupt of the software path.
    void interrupt() { sequencer_step(sound, play_row); }
    void run(uint32_t interrupts) {
        for (uint32_t i = 0; i < interrupts; ++i) interrupt();
    }
    // Makes the next interrupt read the row at row_pointer, and runs it: the first
    // interrupt of that row.
    void read_row_now() {
        s.timing.row_countdown = 0;
        interrupt();
    }

    uint32_t step_of(uint16_t note) const { return software_note_step(s, note); }

    FakePc pc;
    SoundContext sound{pc};
    SoundState& s = sound.state;
    PatternBuilder patterns;
};
