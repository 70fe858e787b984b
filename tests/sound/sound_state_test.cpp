/*
 * Pins chosen entries of a newly built SoundState and of the waveform tables, with no
 * initialising, loading or reset before the checks.
 */
#include <gtest/gtest.h>

#include "sound/state/sound_context.h"
#include "tests/support/fake_pc.h"

// Spot checks of start values that the tables' own rules give.
TEST(SoundState, StartValuesFollowTheirRules) {
    FakePc pc;
    SoundContext sound(pc);
    const SoundState& s = sound.state;
    EXPECT_EQ(s.note_step_table[0], 126297u);
    EXPECT_EQ(s.note_step_table[47], 8363u);
    // Steps halve every 12 notes, so 48 notes after index 47 leave 8363 / 16 = 522.7, stored as
    // 522.
    EXPECT_EQ(s.note_step_table[95], 522u);
    EXPECT_EQ(s.timing.row_time_base[5], 150'000u);
    EXPECT_EQ(s.timing.row_length_table[0], 0xFFFFFFFFu);
    EXPECT_EQ(s.gus_volume_table[64], 0x1500);
    EXPECT_EQ(s.gus_volume_table[128], 0xEF40);
    EXPECT_EQ(s.gus_frequency_table[47], 206u);
    EXPECT_EQ(s.channels[11].step, 0xFFFFFFFFu);
    EXPECT_EQ(s.sequencer.loop_counter, 0xFFFF);
    EXPECT_EQ(s.mixer_chain_countdown, 548);
    EXPECT_EQ(s.gus_chain_countdown, 17);
    EXPECT_STREQ(s.module_file_name.data(), "Fenwaldo.exe");
    EXPECT_STREQ(s.sample_file_name.data(), "NON.IFF");
    EXPECT_EQ(s.sequencer.vibrato_waveform, &sine_wave);
}

TEST(Waveforms, KeyEntries) {
    EXPECT_EQ(sine_wave[0], 0);
    EXPECT_EQ(sine_wave[31], -254);
    EXPECT_EQ(sine_wave[32], -254);
    EXPECT_EQ(sine_wave[63], 0);
    EXPECT_EQ(sine_wave[64], 0);
    EXPECT_EQ(sine_wave[95], 254);
    EXPECT_EQ(sine_wave[96], 254);
    EXPECT_EQ(sine_wave[127], 0);
    EXPECT_EQ(triangle_wave[28], -224);
    // Entry 28 is 28 * -8 = -224, but the same step would give -232 here; the pair pins this
    // uneven spot.
    EXPECT_EQ(triangle_wave[29], -240);
    EXPECT_EQ(triangle_wave[32], -256);
    EXPECT_EQ(triangle_wave[33], -248);
    EXPECT_EQ(triangle_wave[63], -8);
    EXPECT_EQ(triangle_wave[96], 256);
    EXPECT_EQ(square_wave[55], -256);
    // The square wave changes sign 8 entries before the middle at 64, and is back at 0 at 120, 8
    // before the end.
    EXPECT_EQ(square_wave[56], 256);
    EXPECT_EQ(square_wave[119], 256);
    EXPECT_EQ(square_wave[120], 0);
}
