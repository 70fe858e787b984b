/*
 * Checks which parts of the sound state sound_reset restores and which it leaves alone, and which
 * DOS memory blocks sound_free_memory gives back. For the reset, macro lists name the fields, and
 * each list is expanded twice: once to spoil its fields and once, after the call, to compare them
 * with a fresh or a spoilt record. The memory tests compare the segments that the fake machine
 * handed out with those it got back.
 */
#include <gtest/gtest.h>

#include <array>
#include <type_traits>

#include "sound/core/sound.h"
#include "tests/support/fake_pc.h"
#include "tests/support/module_builder.h"

namespace {

// Does nothing; what counts is that its address differs from that of tick_nothing, which the reset
// must put back.
void tick_test(SoundContext&, uint16_t) {}

// Gives a field a value that no start value has.
template <typename T>
void spoil(T& field) {
    // TickHandler is itself a pointer type, so it has to be matched before the general pointer
    // branch, whose &square_wave would not compile for it.
    if constexpr (std::is_same_v<T, TickHandler>) {
        field = tick_test;
    } else if constexpr (std::is_pointer_v<T>) {
        // Differs from the start value: vibrato_waveform, for one, starts at sine_wave.
        field = &square_wave;
    } else if constexpr (std::is_same_v<T, EffectRequest>) {
        field = {3, 4, 1};
    } else if constexpr (std::is_arithmetic_v<T>) {
        field = T(0x5A);
    } else {
        // Any other type is taken as an array and spoilt element by element, by recursion where
        // arrays are nested.
        for (auto& element : field) spoil(element);
    }
}

// Spoils the named fields of `s`, and checks them against a fresh record after `check`; the
// CHANNEL forms do so in every mixer channel, the MUSIC forms in every music channel.
#define SPOIL(field) spoil(s.field);
// These macros use s, fresh and spoilt by name, so they work only where those variables are in
// scope. Each brings its own semicolon, which is why the lists below need no separators.
#define EQUALS_START(field) EXPECT_EQ(s.field, fresh.field) << #field;
// Compares with the spoilt record, since a comparison with the fresh one could not tell a kept
// field from a reset one.
#define KEPT(field) EXPECT_EQ(s.field, spoilt.field) << #field;
#define SPOIL_CHANNEL(field) \
    for (auto& channel : s.channels) spoil(channel.field);
#define CHANNEL_EQUALS_START(field)                \
    for (size_t c = 0; c < s.channels.size(); ++c) \
        EXPECT_EQ(s.channels[c].field, fresh.channels[c].field) << #field << " of " << c;
#define CHANNEL_KEPT(field)                        \
    for (size_t c = 0; c < s.channels.size(); ++c) \
        EXPECT_EQ(s.channels[c].field, spoilt.channels[c].field) << #field << " of " << c;
#define SPOIL_MUSIC(field) \
    for (auto& channel : s.music) spoil(channel.field);
#define MUSIC_EQUALS_START(field)               \
    for (size_t c = 0; c < s.music.size(); ++c) \
        EXPECT_EQ(s.music[c].field, fresh.music[c].field) << #field << " of " << c;
#define MUSIC_KEPT(field)                       \
    for (size_t c = 0; c < s.music.size(); ++c) \
        EXPECT_EQ(s.music[c].field, spoilt.music[c].field) << #field << " of " << c;

// clang-format off
#define RESET_FIELDS(X)                                                                        \
    X(mixer_chain_countdown) X(gus_chain_countdown) X(samples.length) X(samples.loop_length)   \
    X(samples.segment) X(samples.volume) X(sequencer.tempo) X(sequencer.speed)                 \
    X(sequencer.row_counter) X(sequencer.order_position) X(sequencer.break_pending)            \
    X(sequencer.break_row) X(sequencer.break_order) X(sequencer.jump_pending)                  \
    X(sequencer.jump_order) X(sequencer.loop_pending) X(sequencer.loop_row)                    \
    X(sequencer.loop_counter) X(sequencer.vibrato_waveform) X(sequencer.tremolo_waveform)      \
    X(gus_samples.start) X(gus_samples.end) X(gus_samples.loop_start)
#define RESET_CHANNEL_FIELDS(X) \
    X(position) X(fraction) X(output) X(instrument) X(length) X(volume) X(step)
#define RESET_MUSIC_FIELDS(X)                                                                  \
    X(note) X(moments.cut_point) X(moments.delay_point) X(moments.retrigger_point)             \
    X(moments.delayed_instrument) X(vibrato.position) X(vibrato.depth) X(vibrato.speed)        \
    X(vibrato.countdown) X(vibrato.base) X(vibrato.interval) X(porta.command) X(porta.target)  \
    X(tremolo.position) X(tremolo.depth) X(tremolo.speed) X(tremolo.countdown)                 \
    X(tremolo.interval) X(voice.fine_offset) X(voice.vibrato_offset) X(voice.start)            \
    X(voice.end) X(voice.loop_start)

// One structure can be split between the lists: samples.loop_start is kept while
// samples.loop_length is reset. A new field therefore has to be placed by what sound_reset does to
// that field alone.
#define KEPT_FIELDS(X)                                                                         \
    X(samples.loop_start) X(samples.allocated) X(timing.tick_interval) X(device_type)          \
    X(sb_base_port) X(gus_base_port) X(gus_memory_top) X(first_setup_done) X(messages_ready)   \
    X(joystick_state) X(joystick_axes) X(joystick_count) X(current_row) X(current_order)       \
    X(current_pattern) X(music_volume) X(effect_volume) X(song_length) X(order_table)          \
    X(channel_count) X(pattern_data_size) X(timing.row_length) X(timing.row_countdown)         \
    X(note_step_table)
#define KEPT_CHANNEL_FIELDS(X) X(loop_start) X(loop_length)
#define KEPT_MUSIC_FIELDS(X)                                                                   \
    X(volume_slide.countdown) X(volume_slide.rate) X(pitch_slide.countdown)                    \
    X(pitch_slide.rate) X(arpeggio.values) X(arpeggio.phase) X(arpeggio.end)                   \
    X(arpeggio.tick_counter) X(voice_control)
// clang-format on

}  // namespace

TEST(SoundReset, SetsItsAreasToTheirStartValuesAndKeepsTheRest) {
    FakePc pc;
    SoundContext sound(pc);
    SoundState& s = sound.state;
    const SoundState fresh{};
    // Spoiling comes first because a field that still holds its start value would pass the reset
    // check even if sound_reset never wrote it.
    RESET_FIELDS(SPOIL)
    RESET_CHANNEL_FIELDS(SPOIL_CHANNEL)
    RESET_MUSIC_FIELDS(SPOIL_MUSIC)
    KEPT_FIELDS(SPOIL)
    KEPT_CHANNEL_FIELDS(SPOIL_CHANNEL)
    KEPT_MUSIC_FIELDS(SPOIL_MUSIC)
    spoil(s.sequencer.tick_handler);
    spoil(s.effect_requests);
    // Taken after all the spoiling and before the reset, as the KEPT checks need exactly that
    // moment.
    const SoundState spoilt = s;

    sound_reset(sound);
    RESET_FIELDS(EQUALS_START)
    RESET_CHANNEL_FIELDS(CHANNEL_EQUALS_START)
    RESET_MUSIC_FIELDS(MUSIC_EQUALS_START)
    KEPT_FIELDS(KEPT)
    KEPT_CHANNEL_FIELDS(CHANNEL_KEPT)
    KEPT_MUSIC_FIELDS(MUSIC_KEPT)
    for (TickHandler handler : s.sequencer.tick_handler) EXPECT_EQ(handler, tick_nothing);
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
        // Set before loading, because the device decides whether the samples take DOS memory.
        sound.state.device_type = device;
        ASSERT_EQ(sound_load_module(sound, install_program_file(pc, module.build())), LOAD_OK);
        sound_free_memory(sound);
        // The order counts too: blocks come back in the order in which they were taken.
        EXPECT_EQ(pc.freed_segments, pc.allocated_segments) << int(device);
        // On the Sound Blaster this is the pattern block and three sample blocks; on the silent
        // device the pattern block is the only one.
        EXPECT_EQ(pc.freed_segments.size(), device == DEVICE_SB ? 4u : 1u);
        for (uint16_t a : sound.state.samples.allocated) EXPECT_EQ(a, 0);
    }
}

TEST(SoundFreeMemory, WithoutMusicOnlySampleBlocksAreFreed) {
    FakePc pc;
    SoundContext sound(pc);
    SoundState& s = sound.state;
    s.music_enabled = 0;
    s.device_type = DEVICE_SILENT;
    // Taken although music is off, so that the last check can show that this segment is not freed.
    s.pattern_segment = pc.dos_allocate(10).ax;
    s.samples.allocated[33] = 1;  // an external sample
    s.samples.segment[33] = pc.dos_allocate(10).ax;
    sound_free_memory(sound);
    EXPECT_EQ(s.samples.allocated[33], 0);
    EXPECT_EQ(pc.freed_segments, (std::vector<uint16_t>{s.samples.segment[33]}));
}
