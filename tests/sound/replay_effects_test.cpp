/*
 * Checks the pattern effects of the sequencer: pitch slides, arpeggio, volume slides, vibrato,
 * tremolo, sample offset and timed note events. A test either calls apply_effect_command, or a
 * step function, on state set by hand, or writes a cell into a row with start_row and advances
 * with until to the interrupt where a change is due. Reading the row applies the command's
 * immediate part and chooses the channel's tick handler, which does the rest on later interrupts.
 * Effect memory such as speeds, positions and targets stays in the sound state between rows, and
 * several tests rely on that.
 */
#include <vector>

#include "sound/replay/tone_portamento.h"
#include "tests/sound/replay_fixture.h"

namespace {

// One row of a song stepped interrupt by interrupt. Interrupt 1 is the one that reads the
// row; during interrupt k the handlers see row_countdown = 1,200 - k.
class Effects : public ReplayTest {
  protected:
    Effects() { patterns.clear(8); }

    // Puts the cell in the next unused row, points the sequencer at that row and has it read at
    // once, cutting short a row still running. The offset is taken for channel 0 because a row is
    // read from its first channel, whichever channel holds the cell.
    void start_row(Cell cell, uint16_t channel = 0) {
        patterns.set(0, row_, channel, cell);
        s.row_pointer = patterns.offset(0, row_, 0);
        ++row_;
        read_row_now();
        interrupts_ = 1;
    }
    // Runs the row up to and including its interrupt k.
    void until(uint32_t k) {
        ASSERT_GE(k, interrupts_);
        run(k - interrupts_);
        interrupts_ = k;
    }

    uint32_t interrupts_ = 0;
    uint32_t row_ = 0;
};

// --- Arpeggio.

TEST_F(Effects, ArpeggioStepsThroughItsNotesOncePerTickAndEndsOnTheBase) {
    start_row({SAMPLE, NOTE, 0, 0x37});
    // Lower note numbers are higher pitches, so the digits 3 and 7 of the parameter are
    // subtracted.
    const uint32_t base = step_of(NOTE), x = step_of(NOTE - 3), y = step_of(NOTE - 7);
    EXPECT_EQ(s.channels[0].step, base);
    // The note changes at multiples of the 200-interrupt tick and repeats base, x, y. Interrupt
    // 1,199 puts the base back, so that the next row does not start on a bent pitch.
    const std::vector<std::pair<uint32_t, uint32_t>> timeline = {
        {199, base}, {200, x},  {399, x},  {400, y},     {600, base},
        {800, x},    {1000, y}, {1198, y}, {1199, base}, {1200, base}};
    for (auto [k, expected] : timeline) {
        until(k);
        EXPECT_EQ(s.channels[0].step, expected) << "interrupt " << k;
    }
}

TEST_F(Effects, ArpeggioDoesNotRiseAboveTheTopNote) {
    start_row({SAMPLE, 2, 0, 0x35});
    EXPECT_EQ(s.music[0].arpeggio.values[0], step_of(2));
    // 2 - 3 and 2 - 5 would both fall below note 0, the top of the table, and are held there.
    EXPECT_EQ(s.music[0].arpeggio.values[1], step_of(0));
    EXPECT_EQ(s.music[0].arpeggio.values[2], step_of(0));
}

TEST_F(Effects, ArpeggioWithParameter0DoesNothing) {
    start_row({SAMPLE, NOTE, 0, 0});
    EXPECT_EQ(s.sequencer.tick_handler[0], tick_nothing);
}

// --- Portamento up and down, at row time.

TEST_F(Effects, PortamentoUpAndDown) {
    struct Case {
        const char* name;
        uint8_t command;
        uint32_t step;
        uint8_t parameter;
        uint32_t expected;
    };
    // A slide moves the step by 8 x parameter: 214 + 80 = 294 and 214 - 80 = 134. Going up, a
    // result from 0x10000 to 0x1FFFF becomes the silent step 0xFFFF, while 0x1FFF9 + 8 = 0x20001
    // is refused and the old step stays. Going down, 0 is allowed, but 79 - 80 would be negative
    // and gives 80.
    for (const Case c : {
             Case{"up", 1, 214, 10, 294},
             Case{"up to just below silence", 1, 0xFFF0, 1, 0xFFF8},
             Case{"up to silence", 1, 0xFFF8, 1, 0xFFFF},
             Case{"up past silence stays silent", 1, 0xFFF0, 0xFF, 0xFFFF},
             Case{"silent step stays silent", 1, 0xFFFF, 3, 0xFFFF},
             Case{"up at most to 0x1FFFF becomes silent", 1, 0x1FFFF - 8, 1, 0xFFFF},
             Case{"up beyond 0x1FFFF is undone", 1, 0x1FFF9, 1, 0x1FFF9},
             Case{"down", 2, 214, 10, 134},
             Case{"down to 0", 2, 80, 10, 0},
             Case{"down below 0 gives 80", 2, 79, 10, 80},
         }) {
        s.channels[0].step = c.step;
        apply_effect_command(sound, 0, c.command, c.parameter);
        EXPECT_EQ(s.channels[0].step, c.expected) << c.name;
    }
}

// --- Tone portamento.

TEST_F(Effects, TonePortamentoSlidesToTheTargetAndStops) {
    struct Case {
        const char* name;
        uint32_t step;
        uint32_t target;
        uint8_t speed;
        uint32_t expected;
    };
    // The slide must not pass the target or wrap around: 100 + 90 = 190 stops at a target of 189,
    // and 5 - 2,295 lands on 2. The value 0xFFFFFFFF, as step or as target, means there is none,
    // and nothing moves.
    for (const Case c : {
             Case{"up by 9 x speed", 100, 200, 10, 190},
             Case{"up to the target exactly", 100, 190, 10, 190},
             Case{"up past the target lands on it", 100, 189, 10, 189},
             Case{"up overflowing lands on the target", 0xFFFFFFF0, 0xFFFFFFFE, 255, 0xFFFFFFFE},
             Case{"down by 9 x speed", 300, 200, 10, 210},
             Case{"down past the target lands on it", 300, 250, 10, 250},
             Case{"down below 0 lands on the target", 5, 2, 255, 2},
             Case{"at the target nothing changes", 214, 214, 10, 214},
             Case{"no pitch yet", 0xFFFFFFFF, 214, 10, 0xFFFFFFFF},
             Case{"no target", 300, 0xFFFFFFFF, 10, 300},
         }) {
        s.channels[0].step = c.step;
        s.music[0].porta.target = c.target;
        tone_porta_step(sound, 0, c.speed);
        EXPECT_EQ(s.channels[0].step, c.expected) << c.name;
    }
}

TEST_F(Effects, TargetCommandWithANoteStartsTheNoteThenSlides) {
    const uint8_t target = 40;
    // Command bytes from 20 up name a target note, here 20 + 40, and the parameter is the speed.
    // The cell's own note starts first, so the slide has a pitch to begin from.
    start_row({SAMPLE, NOTE, uint8_t(20 + target), 2});
    EXPECT_EQ(s.music[0].porta.target, step_of(target));
    // Speed in the high byte, command in the low byte.
    EXPECT_EQ(s.music[0].porta.command, (2 << 8) | (20 + target));
    EXPECT_EQ(s.channels[0].step, step_of(NOTE) - 18)
        << "note 40 is lower: the step falls by 9 x 2";
    EXPECT_EQ(s.channels[0].position, 0);
    // Continue commands keep sliding at the remembered speed.
    start_row({0, 0xFF, 255, 0});
    EXPECT_EQ(s.channels[0].step, step_of(NOTE) - 36);
    // A nonzero parameter is the speed for this row only: 9 x 1 more, 45 in all.
    start_row({0, 0xFF, 255, 1});
    EXPECT_EQ(s.channels[0].step, step_of(NOTE) - 45);
    EXPECT_EQ(s.music[0].porta.command, (2 << 8) | (20 + target)) << "255 stores nothing";
}

TEST_F(Effects, TargetCommandWithParameter0OnlySetsTheTarget) {
    start_row({SAMPLE, NOTE, 0, 0});
    apply_effect_command(sound, 0, 20 + 10, 7);  // remembers speed 7
    const uint32_t step = s.channels[0].step;
    // Parameter 0 replaces the remembered 7 as well as the target, so the continue command below
    // has speed 0 and does not move.
    apply_effect_command(sound, 0, 20 + 40, 0);
    EXPECT_EQ(s.music[0].porta.target, step_of(40));
    EXPECT_EQ(s.channels[0].step, step);
    apply_effect_command(sound, 0, 255, 0);
    EXPECT_EQ(s.channels[0].step, step) << "0 is now the remembered speed";
}

TEST_F(Effects, TargetBeyondTheTableDoesNothing) {
    start_row({SAMPLE, NOTE, 20 + 40, 3});
    const uint32_t step = s.channels[0].step;
    // Target notes end at 95: command 20 + 96 is the first one refused. A refused command must
    // leave the target, the remembered speed and the step as they were.
    for (unsigned command : {20u + 96, 200u, 254u}) {
        apply_effect_command(sound, 0, uint8_t(command), 9);
        EXPECT_EQ(s.music[0].porta.target, step_of(40)) << command;
        EXPECT_EQ(s.music[0].porta.command, (3 << 8) | (20 + 40)) << command;
        EXPECT_EQ(s.channels[0].step, step) << command;
    }
}

TEST_F(Effects, Command5SlidesAtTheRememberedSpeedAndSlidesTheVolumeDown) {
    start_row({SAMPLE, NOTE, 20 + 40, 2});
    const uint32_t step = s.channels[0].step;
    // Command 5 takes its slide speed from the earlier target command, 9 x 2 = 18, so its own
    // parameter is free for the volume.
    start_row({0, 0xFF, 5, 0x22});  // the whole byte is the volume rate
    EXPECT_EQ(s.channels[0].step, step - 18);
    EXPECT_EQ(s.music[0].volume_slide.rate, 0x22);
    EXPECT_EQ(s.sequencer.tick_handler[0], tick_volume_down);
    // Rate 34 at ticks of 200: one step every 6 interrupts.
    until(5);
    // 200 / 34 is 5, and one more interrupt makes 6, so the volume is still the sample's 40 here.
    EXPECT_EQ(s.channels[0].volume, 40);
    until(6);
    EXPECT_EQ(s.channels[0].volume, 39);
}

// --- Volume slides.

TEST_F(Effects, SlideDownAtRate2LowersTheVolumeEvery101Interrupts) {
    start_row({SAMPLE, NOTE, 10, 0x02});
    // The low digit is the downward rate. 200 / 2 = 100, plus 1, puts the steps at 101, 202, 303
    // and so on; 11 of them fit in the row, which leaves 40 - 11 = 29.
    const std::vector<std::pair<uint32_t, uint16_t>> timeline = {{100, 40}, {101, 39}, {201, 39},
                                                                 {202, 38}, {303, 37}, {1200, 29}};
    for (auto [k, volume] : timeline) {
        until(k);
        EXPECT_EQ(s.channels[0].volume, volume) << "interrupt " << k;
    }
}

TEST_F(Effects, SlideUpUsesTheHighDigitAndStopsAt64) {
    start_row({SAMPLE, NOTE, 10, 0x4F});  // up at rate 4, the low digit ignored
    EXPECT_EQ(s.sequencer.tick_handler[0], tick_volume_up);
    until(50);
    EXPECT_EQ(s.channels[0].volume, 40);
    // 200 / 4 + 1 = 51, the same rule as for sliding down.
    until(51);
    EXPECT_EQ(s.channels[0].volume, 41);
    s.channels[0].volume = 64;
    until(102);
    EXPECT_EQ(s.channels[0].volume, 64);
}

TEST_F(Effects, SlideDownStopsAt0AndRate0NeverMoves) {
    start_row({SAMPLE, NOTE, 10, 0x0F});
    // Set after the row was read, because the new note loads the sample's volume of 40. Rate 15
    // steps every 14 interrupts, so many steps follow the one that reaches 0 and none may wrap
    // below it.
    s.channels[0].volume = 1;
    until(1200);
    EXPECT_EQ(s.channels[0].volume, 0);
    start_row({SAMPLE, NOTE, 10, 0x00});
    until(1200);
    EXPECT_EQ(s.channels[0].volume, 40);
}

TEST_F(Effects, SetAndFineVolume) {
    struct Case {
        const char* name;
        uint8_t command, parameter;
        uint16_t before, after;
    };
    // Command 12 ignores a value above 64 instead of limiting it. Command 14 with high digit A or
    // B adds or subtracts the low digit and does stop at the limits: 60 + 15 gives 64 and 3 - 15
    // gives 0.
    for (const Case c :
         {Case{"set 64", 12, 64, 10, 64}, Case{"set above 64 ignored", 12, 65, 10, 10},
          Case{"set 0", 12, 0, 10, 0}, Case{"fine up", 14, 0xA5, 10, 15},
          Case{"fine up stops at 64", 14, 0xAF, 60, 64}, Case{"fine down", 14, 0xB5, 10, 5},
          Case{"fine down stops at 0", 14, 0xBF, 3, 0}}) {
        s.channels[0].volume = c.before;
        apply_effect_command(sound, 0, c.command, c.parameter);
        EXPECT_EQ(s.channels[0].volume, c.after) << c.name;
    }
}

// --- Vibrato.

TEST_F(Effects, VibratoBendsTheStepStepByStepAndRestoresItAtTheRowEnd) {
    start_row({SAMPLE, NOTE, 4, 0x4F});  // speed 4: a step every 200 / 8 = 25 interrupts
    const uint32_t base = step_of(NOTE);
    EXPECT_EQ(s.music[0].vibrato.interval, 25);
    EXPECT_EQ(s.music[0].vibrato.base, base);
    // Sine entries 1..4 are -12, -24, -36, -49; depth 15, falling half x 32 / 10,000.
    const std::vector<std::pair<uint32_t, uint32_t>> timeline = {
        {24, base}, {25, base}, {50, base - 1}, {75, base - 2}, {100, base - 4}};
    // The bends add up and each is cut to a whole number: 12 x 15 x 32 / 10,000 = 0.58 gives 0,
    // then 1.15 gives 1, 1.73 gives 1 and 2.35 gives 2, in total 0, 1, 2 and 4 below the base.
    for (auto [k, step] : timeline) {
        until(k);
        EXPECT_EQ(s.channels[0].step, step) << "interrupt " << k;
    }
    until(1198);
    EXPECT_NE(s.channels[0].step, base);
    until(1199);
    EXPECT_EQ(s.channels[0].step, base);
    // The position advances by 2 for each step and is not put back at the end of the row: 47 steps
    // give 94.
    EXPECT_EQ(s.music[0].vibrato.position, 2 * (1198 / 25));
}

TEST_F(Effects, VibratoDepth1ChangesNothing) {
    // With depth 1 even a wave entry of 256 bends by 256 x 32 / 10,000 = 0.82, which is cut to 0.
    start_row({SAMPLE, NOTE, 4, 0xF1});
    for (uint32_t k = 2; k <= 1200; ++k) {
        until(k);
        ASSERT_EQ(s.channels[0].step, step_of(NOTE)) << "interrupt " << k;
    }
}

TEST_F(Effects, VibratoRisingHalfUsesFactor16) {
    // The position advances by 2 before the entry is read: 112 / 2 = 56.
    s.music[0].vibrato.position = 110;  // carried over: the next step reads entry 56
    s.sequencer.vibrato_waveform = &square_wave;
    start_row({SAMPLE, NOTE, 4, 0x4F});
    until(25);
    EXPECT_EQ(s.channels[0].step, step_of(NOTE) + 6);  // 256 x 15 x 16 / 10,000
    // Back in the falling half, whose factor is twice as large: the same entry size now bends by
    // 12 instead of 6.
    s.music[0].vibrato.position = 0;
    until(50);
    EXPECT_EQ(s.channels[0].step, step_of(NOTE) + 6 - 12);  // 256 x 15 x 32 / 10,000
}

TEST_F(Effects, VibratoThatWouldMakeTheStepNegativeIsUndone) {
    s.sequencer.vibrato_waveform = &square_wave;
    start_row({SAMPLE, NOTE, 4, 0x4F});
    // Set after the row was read, which would overwrite it with the note's step. The bend of 12
    // would take 5 below 0, so it is dropped whole and not limited to 0.
    s.channels[0].step = 5;
    until(25);
    EXPECT_EQ(s.channels[0].step, 5u);
}

TEST_F(Effects, VibratoWithoutASpeedKeepsItsInterval) {
    start_row({SAMPLE, NOTE, 4, 0x05});
    // Speed 0 computes no interval, and the value left from the reset is longer than the row, so
    // no bend falls due.
    EXPECT_EQ(s.music[0].vibrato.interval, 0xFFFF);
    until(1198);
    EXPECT_EQ(s.channels[0].step, step_of(NOTE));
    start_row({0, 0xFF, 4, 0x20});  // speed 2 and the depth kept
    EXPECT_EQ(s.music[0].vibrato.interval, 50);
    EXPECT_EQ(s.music[0].vibrato.depth, 5);
    // The speed is stored doubled, which is why the interval is 200 / 4 = 50. The depth digit 0 in
    // this command keeps the earlier 5.
    EXPECT_EQ(s.music[0].vibrato.speed, 4);
}

TEST_F(Effects, VibratoWithVolumeSlideOnAChannelWithoutVibrato) {
    // Command 6 continues a vibrato and sets up none itself: the base that is written back on
    // interrupt 1,199 is one that command 4 must have saved.
    start_row({SAMPLE, NOTE, 6, 0x0F});
    until(1198);
    EXPECT_EQ(s.channels[0].step, step_of(NOTE));
    EXPECT_EQ(s.channels[0].volume, 40) << "no slide until a vibrato command ran";
    until(1199);
    EXPECT_EQ(s.channels[0].step, 0u) << "back to vibrato_base, 0 after reset";
}

TEST_F(Effects, VibratoWithVolumeSlideContinuesTheVibrato) {
    start_row({SAMPLE, NOTE, 4, 0x4F});  // one interrupt of this row: 24 left to the step
    start_row({0, 0xFF, 6, 0x02});
    EXPECT_EQ(s.sequencer.tick_handler[0], tick_vibrato_volume_down);
    // The countdown to the next bend runs on across rows: the remaining 24 interrupts put the
    // first at 24, and 25 more put the second at 49.
    until(48);
    EXPECT_EQ(s.channels[0].step, step_of(NOTE)) << "the first step, sine entry 1, bends by 0";
    until(49);
    EXPECT_EQ(s.channels[0].step, step_of(NOTE) - 1);
    until(101);
    EXPECT_EQ(s.channels[0].volume, 39);
}

TEST_F(Effects, WaveformCommandsChooseAndResetThePosition) {
    s.music[1].vibrato.position = 40;
    s.music[1].tremolo.position = 40;
    // High digit 4 chooses the vibrato wave and 7 the tremolo wave; the low digit 0 is sine, 1
    // triangle and 2 square. The choice is shared by the channels, while the position that is
    // reset belongs to the command's own channel.
    apply_effect_command(sound, 1, 14, 0x42);
    EXPECT_EQ(s.sequencer.vibrato_waveform, &square_wave);
    EXPECT_EQ(s.music[1].vibrato.position, 0);
    apply_effect_command(sound, 1, 14, 0x71);
    EXPECT_EQ(s.sequencer.tremolo_waveform, &triangle_wave);
    EXPECT_EQ(s.music[1].tremolo.position, 0);
    s.music[1].vibrato.position = 40;
    apply_effect_command(sound, 1, 14, 0x43);
    EXPECT_EQ(s.sequencer.vibrato_waveform, &square_wave) << "3 keeps the choice";
    EXPECT_EQ(s.music[1].vibrato.position, 0);
    apply_effect_command(sound, 1, 14, 0x40);
    EXPECT_EQ(s.sequencer.vibrato_waveform, &sine_wave);
}

// --- Tremolo.

TEST_F(Effects, TremoloClamps) {
    struct Case {
        const char* name;
        const Waveform* wave;
        uint16_t position;
        uint8_t depth;
        uint16_t volume;
        uint16_t after;
    };
    // The position advances by 2 before its entry is read, and the square wave's entries have size
    // 256: depth 15 moves the volume by 256 x 15 / 128 = 30 and depth 3 by 6. So 40 falls to 10,
    // 10 stops at 0 and 50 + 30 stops at 64. Position 126 moves to 128, wraps to entry 0 and falls
    // from 50 to 44.
    for (const Case c : {
             Case{"negative entry with d = 0 keeps 64", &sine_wave, 0, 1, 64, 64},
             Case{"d above the volume gives 0", &square_wave, 0, 15, 10, 0},
             Case{"falls by |w| x depth / 128", &square_wave, 0, 15, 40, 10},
             Case{"rises to at most 64", &square_wave, 110, 15, 50, 64},
             Case{"rises by |w| x depth / 128", &square_wave, 110, 3, 50, 56},
             Case{"position wraps at 128 to entry 0", &square_wave, 126, 3, 50, 44},
         }) {
        s.sequencer.tremolo_waveform = c.wave;
        s.music[0].tremolo.position = c.position;
        s.channels[0].volume = c.volume;
        s.timing.row_countdown = ROW;
        apply_effect_command(sound, 0, 7, uint8_t(0x40 | c.depth));  // a step every 50
        // The tick handler is called directly, so no other part of an interrupt can change the
        // volume. Nothing may move before the 50th call.
        for (int k = 0; k < 49; ++k) tick_tremolo(sound, 0);
        EXPECT_EQ(s.channels[0].volume, c.volume) << c.name;
        tick_tremolo(sound, 0);
        EXPECT_EQ(s.channels[0].volume, c.after) << c.name;
    }
}

TEST_F(Effects, TremoloOnSineOnlyLowersTheVolume) {
    start_row({LOOPED, NOTE, 7, 0xFF});  // speed 15: a step every 13 interrupts
    // 200 / 15 = 13, so the row makes 92 steps, more than the 64 entries of a wave. The volume is
    // therefore checked over the whole table and past the wrap.
    EXPECT_EQ(s.music[0].tremolo.interval, 13);
    uint16_t last = s.channels[0].volume;
    for (uint32_t k = 2; k <= 1200; ++k) {
        until(k);
        ASSERT_LE(s.channels[0].volume, last) << "interrupt " << k;
        last = s.channels[0].volume;
    }
    EXPECT_EQ(s.channels[0].volume, 0);
}

TEST_F(Effects, TremoloSpeed0KeepsTheInterval) {
    apply_effect_command(sound, 0, 7, 0x45);
    apply_effect_command(sound, 0, 7, 0x03);
    // The interval 200 / 4 = 50 from the first command stays in force although the stored speed
    // becomes 0; the depth is replaced.
    EXPECT_EQ(s.music[0].tremolo.interval, 50);
    EXPECT_EQ(s.music[0].tremolo.speed, 0);
    EXPECT_EQ(s.music[0].tremolo.depth, 3);
}

// --- Sample offset.

TEST_F(Effects, SampleOffset) {
    struct Case {
        const char* name;
        uint8_t sample;
        uint8_t parameter;
        bool plays;
        uint16_t position;
    };
    // The offset is 256 x parameter: 3 gives 768 and 4 gives 1,024. An offset past the end drops
    // the note, leaving instrument 0 and position 0; a looped sample is measured against its loop
    // end.
    for (const Case c :
         {Case{"inside", SAMPLE, 3, true, 768}, Case{"past the sample", SAMPLE, 4, false, 0},
          Case{"inside the loop", LOOPED, 1, true, 256},
          Case{"at the loop end", LOOPED, 0, true, 0},
          Case{"past the loop end", LOOPED, 2, false, 0}}) {
        s.channels[0].loop_start = 0;  // a new note copies the sample's bounds
        start_row({c.sample, NOTE, 9, c.parameter});
        EXPECT_EQ(s.channels[0].instrument, c.plays ? c.sample : 0) << c.name;
        EXPECT_EQ(s.channels[0].position, c.position) << c.name;
    }
    // Exactly at the end of a sample without loop is still inside.
    s.samples.length[SAMPLE] = 768;
    start_row({SAMPLE, NOTE, 9, 3});
    EXPECT_EQ(s.channels[0].instrument, SAMPLE);
    EXPECT_EQ(s.channels[0].position, 768);
}

// --- Cut, delay, retrigger, pattern delay.

TEST_F(Effects, NoteCutPoints) {
    start_row({SAMPLE, NOTE, 14, 0xC0});
    EXPECT_EQ(s.channels[0].volume, 0) << "EC0 cuts on the row's first interrupt";
    // The cut falls at 2 x 200 = 400. The new note has first brought the volume back from 0 to 40.
    start_row({SAMPLE, NOTE, 14, 0xC2});
    until(399);
    EXPECT_EQ(s.channels[0].volume, 40);
    until(400);
    EXPECT_EQ(s.channels[0].volume, 0);
    start_row({SAMPLE, NOTE, 14, 0xC6});  // not below the speed: nothing
    EXPECT_EQ(s.sequencer.tick_handler[0], tick_nothing);
    until(1200);
    EXPECT_EQ(s.channels[0].volume, 40);
}

TEST_F(Effects, NoteDelayPoints) {
    start_row({SAMPLE, NOTE, 14, 0xD0});
    EXPECT_EQ(s.channels[0].instrument, SAMPLE) << "ED0 starts the note on the first interrupt";
    // The note is held back for 2 x 200 + 1 interrupts, one more than a cut with the same digit.
    // Until then the channel has instrument 0 and the wanted one waits in delayed_instrument.
    start_row({LOOPED, NOTE, 14, 0xD2});
    EXPECT_EQ(s.music[0].moments.delayed_instrument, LOOPED);
    until(400);
    EXPECT_EQ(s.channels[0].instrument, 0);
    until(401);
    EXPECT_EQ(s.channels[0].instrument, LOOPED);
}

TEST_F(Effects, NoteDelayBeyondTheRowLeavesTheChannelSilent) {
    start_row({SAMPLE, NOTE, 14, 0xD6});  // 6 x 200 + 1 is more than the row has left
    until(1200);
    // A note without an instrument does not bring back the delayed one, whose moment never came;
    // below, an instrument without a note is enough.
    start_row({0, NOTE, 0, 0});
    until(1200);
    EXPECT_EQ(s.channels[0].instrument, 0) << "silent until a cell names an instrument again";
    start_row({SAMPLE, 0xFF, 0, 0});
    EXPECT_EQ(s.channels[0].instrument, SAMPLE);
}

TEST_F(Effects, RetriggerRestartsTheSampleOnceAfterYTicks) {
    start_row({SAMPLE, NOTE, 14, 0x93});
    // Any value but 0 would do: the interrupts run here step the sequencer without mixing, so only
    // the retrigger can change the position.
    s.channels[0].position = 500;
    s.channels[0].fraction = 0x40;
    until(599);
    EXPECT_EQ(s.channels[0].position, 500);
    until(600);
    EXPECT_EQ(s.channels[0].position, 0);
    // The restart resets the whole position and leaves the fraction as it was.
    EXPECT_EQ(s.channels[0].fraction, 0x40);
    s.channels[0].position = 5;
    until(1200);
    EXPECT_EQ(s.channels[0].position, 5) << "once in the row";
    start_row({SAMPLE, NOTE, 14, 0x96});  // equal to the speed: nothing
    EXPECT_EQ(s.sequencer.tick_handler[0], tick_nothing);
}

TEST_F(Effects, PatternDelayLengthensTheRow) {
    start_row({0, 0xFF, 14, 0xE3});
    // The digit is the total number of row lengths, so 3 triples the row and 1 leaves it as it is.
    // One interrupt has already been counted off.
    EXPECT_EQ(s.timing.row_countdown, 3 * ROW - 1);
    start_row({0, 0xFF, 14, 0xE1});
    EXPECT_EQ(s.timing.row_countdown, ROW - 1);
    start_row({0, 0xFF, 15, 0x00});  // speed 0: the row is too long to repeat
    // Twice such a row would not fit in 32 bits, so the delay leaves the countdown alone.
    apply_effect_command(sound, 1, 14, 0xE2);
    EXPECT_EQ(s.timing.row_countdown, 0xFFFFFFFEu);
}

}  // namespace
