#include <gtest/gtest.h>

#include <array>
#include <type_traits>

#include "sound/core/sound.h"
#include "tests/support/fake_pc.h"
#include "tests/support/module_builder.h"

namespace {

void tick_test(SoundContext&, uint16_t) {}

// Gives a field a value that no start value has.
template <typename T>
void spoil(T& field) {
    if constexpr (std::is_same_v<T, TickHandler>) {
        field = tick_test;
    } else if constexpr (std::is_pointer_v<T>) {
        field = &square_wave;
    } else if constexpr (std::is_same_v<T, EffectRequest>) {
        field = {3, 4, 1};
    } else if constexpr (std::is_arithmetic_v<T>) {
        field = T(0x5A);
    } else {
        for (auto& element : field) spoil(element);
    }
}

// Spoils the named fields of `s`, and checks them against a fresh record after `check`.
#define SPOIL(field) spoil(s.field);
#define EQUALS_START(field) EXPECT_EQ(s.field, fresh.field) << #field;
#define KEPT(field) EXPECT_EQ(s.field, spoilt.field) << #field;

// clang-format off
#define RESET_FIELDS(X)                                                                        \
    X(mixer_chain_countdown) X(gus_chain_countdown) X(sample_length) X(sample_loop_length)     \
    X(sample_segment) X(sample_volume) X(position) X(fraction) X(output) X(instrument)         \
    X(length) X(volume) X(step) X(note) X(tempo) X(speed) X(row_counter) X(order_position)     \
    X(break_pending) X(break_row) X(break_order) X(jump_pending) X(jump_order) X(loop_pending) \
    X(cut_point) X(delay_point) X(retrigger_point) X(delayed_instrument) X(vibrato_position)   \
    X(vibrato_depth) X(vibrato_speed) X(vibrato_countdown) X(vibrato_base) X(porta_command)    \
    X(tremolo_position) X(tremolo_depth) X(tremolo_speed) X(tremolo_countdown) X(fine_offset)  \
    X(vibrato_offset) X(vibrato_interval) X(tremolo_interval) X(porta_target) X(loop_row)      \
    X(loop_counter) X(vibrato_waveform) X(tremolo_waveform) X(gus_sample_start)                \
    X(gus_sample_end) X(gus_loop_start) X(voice_start) X(voice_end) X(voice_loop_start)

#define KEPT_FIELDS(X)                                                                         \
    X(sample_loop_start) X(sample_allocated) X(loop_start) X(loop_length) X(slide_countdown)   \
    X(slide_rate) X(arpeggio_values) X(arpeggio_phase) X(arpeggio_end)                         \
    X(arpeggio_tick_counter) X(tick_interval) X(device_type) X(sb_base_port) X(gus_base_port)  \
    X(gus_memory_top) X(first_setup_done) X(messages_ready) X(joystick_state) X(joystick_axes) \
    X(joystick_count) X(current_row) X(current_order) X(current_pattern) X(music_volume)       \
    X(effect_volume) X(song_length) X(order_table) X(channel_count) X(pattern_data_size)       \
    X(row_length) X(row_countdown) X(note_step_table)
// clang-format on

}  // namespace

TEST(SoundReset, SetsItsAreasToTheirStartValuesAndKeepsTheRest) {
    FakePc pc;
    SoundContext sound(pc);
    SoundState& s = sound.state;
    const SoundState fresh{};
    RESET_FIELDS(SPOIL)
    KEPT_FIELDS(SPOIL)
    spoil(s.tick_handler);
    spoil(s.effect_requests);
    const SoundState spoilt = s;

    sound_reset(sound);
    RESET_FIELDS(EQUALS_START)
    KEPT_FIELDS(KEPT)
    for (TickHandler handler : s.tick_handler) EXPECT_EQ(handler, tick_nothing);
    for (const EffectRequest& r : s.effect_requests) {
        EXPECT_EQ(r.sample, 0);
        EXPECT_EQ(r.note, 0);
        EXPECT_EQ(r.command, 0);
    }
}

TEST(SoundFreeMemory, GivesBackWhatTheLoaderTook) {
    ModuleBuilder module(4);
    module.orders({0}).patterns(1).sample(1, 10, 64).sample(4, 20, 64).sample(9, 5, 64);
    for (uint8_t device : {uint8_t(DEVICE_SB), uint8_t(DEVICE_SILENT)}) {
        FakePc pc;
        SoundContext sound(pc);
        sound.state.device_type = device;
        ASSERT_EQ(sound_load_module(sound, install_program_file(pc, module.build())), LOAD_OK);
        sound_free_memory(sound);
        EXPECT_EQ(pc.freed_segments, pc.allocated_segments) << int(device);
        EXPECT_EQ(pc.freed_segments.size(), device == DEVICE_SB ? 4u : 1u);
        for (uint16_t a : sound.state.sample_allocated) EXPECT_EQ(a, 0);
    }
}

TEST(SoundFreeMemory, WithoutMusicOnlySampleBlocksAreFreed) {
    FakePc pc;
    SoundContext sound(pc);
    SoundState& s = sound.state;
    s.music_enabled = 0;
    s.device_type = DEVICE_SILENT;
    s.pattern_segment = pc.dos_allocate(10).ax;
    s.sample_allocated[33] = 1;  // an external sample
    s.sample_segment[33] = pc.dos_allocate(10).ax;
    sound_free_memory(sound);
    EXPECT_EQ(s.sample_allocated[33], 0);
    EXPECT_EQ(pc.freed_segments, (std::vector<uint16_t>{s.sample_segment[33]}));
}
