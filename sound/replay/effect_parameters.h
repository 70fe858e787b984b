// Row-time parameter handling of the effect decoder that acts alike on both paths, on the
// state alone; the decoder adds the voice back end's calls and tick handler. p is the
// parameter byte, x and y its high and low digits.
#pragma once

#include <cstdint>

#include "sound/replay/song_timing.h"
#include "sound/state/sound_context.h"

constexpr uint16_t NO_LOOP_RUNNING = 0xFFFF;

constexpr uint8_t high_digit(uint8_t parameter) {
    return uint8_t(parameter >> 4);
}
constexpr uint8_t low_digit(uint8_t parameter) {
    return uint8_t(parameter & 15);
}

// Volume slides (commands 5, 6, A): the rate, and a countdown that starts a fresh tick.
void start_volume_slide(SoundState& state, uint16_t channel, uint16_t rate);
// Command A: up at the high digit if it is set, otherwise down at p. True for up.
bool start_volume_slide_command(SoundState& state, uint16_t channel, uint8_t parameter);

// Command 0 with a parameter, once the path has filled arpeggio_values: the phases start
// again from the base, ending with the row.
void start_arpeggio_timing(SoundState& state, uint16_t channel);

// Command 4 without the pitch base: depth, speed, interval and countdown.
void set_vibrato_parameters(SoundState& state, uint16_t channel, uint8_t parameter);
// Command 7: depth, speed, interval and countdown.
void set_tremolo_parameters(SoundState& state, uint16_t channel, uint8_t parameter);

// Command B: a target beyond the used order list goes to order position 0.
void request_position_jump(SoundState& state, uint8_t parameter);
// Command D: rows above 63 are ignored; the next order position wraps at song_length.
void request_pattern_break(SoundState& state, uint8_t parameter);
// Command F: speed for 0..31, tempo for 32 and above, rebuilding with the path's rule.
void set_speed_or_tempo(SoundContext& sound, uint8_t parameter, RowLengthBuilder build);

// E4y and E7y: 0 sine, 1 triangle, 2 square, anything else keeps the choice; the channel's
// waveform position starts again at 0 either way.
void select_waveform(const Waveform*& choice, uint16_t& position, uint8_t y);
// E6y: E60 marks the loop start, E6y with y > 0 loops back y times.
void pattern_loop(SoundState& state, uint8_t y);
// EAy, EBy: within 0..64.
void fine_volume_up(SoundState& state, uint16_t channel, uint8_t y);
void fine_volume_down(SoundState& state, uint16_t channel, uint8_t y);
// E9y: false when nothing happens (y equal to the speed).
bool set_retrigger_point(SoundState& state, uint16_t channel, uint8_t y);
// ECy: false when nothing happens (y not below the speed); EC0 cuts at the first interrupt.
bool set_cut_point(SoundState& state, uint16_t channel, uint8_t y);
// EDy: the point only; ED0 starts the note at the row's first interrupt.
void set_delay_point(SoundState& state, uint16_t channel, uint8_t y);
// EEy: the row lasts y row times in all (EE0 and EE1 change nothing).
void pattern_delay(SoundState& state, uint8_t y);
