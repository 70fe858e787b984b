/*
 * Turns effect parameters into rates, countdowns, flags and positions in SoundState, without
 * touching a voice. Moments within a row are stored as values of row_countdown, which runs
 * downwards, so they must be set while it holds the present row's count. Functions that return a
 * bool tell the caller which tick handler to install, or whether to install one.
 */
#include "sound/replay/effect_parameters.h"

#include "sound/replay/song_timing.h"

namespace {

constexpr uint8_t LAST_ROW = 63;

// Interrupts per waveform step: one tick spread over `speed` steps, never 0. A speed of 0
// keeps the interval the channel already has.
uint16_t waveform_interval(const SoundState& s, uint16_t speed, uint16_t current) {
    // A tick of 100 interrupts at speed 8 gives 12. A tick shorter than the speed divides to 0 and
    // is raised to 1.
    const uint16_t interval = speed != 0 ? uint16_t(tick_length(s) / speed) : current;
    return interval == 0 ? 1 : interval;
}

// The row_countdown value at which something happens `ticks` ticks into the row. Unsigned:
// a point below 0 wraps and is never met.
uint32_t point_after_ticks(const SoundState& s, uint8_t ticks) {
    // With 600 interrupts left and ticks of 100, a point 2 ticks on is 400.
    return s.timing.row_countdown - uint32_t(ticks) * tick_length(s);
}

}  // namespace

void start_volume_slide(SoundState& state, uint16_t channel, uint16_t rate) {
    state.music[channel].volume_slide.rate = rate;
    state.music[channel].volume_slide.countdown = state.timing.tick_interval;
}

bool start_volume_slide_command(SoundState& state, uint16_t channel, uint8_t parameter) {
    // Above 15 means that the high digit is set: 0x4A slides up at 4 and ignores the A, while 0x07
    // slides down at 7.
    const bool up = parameter > 15;
    start_volume_slide(state, channel, up ? high_digit(parameter) : parameter);
    return up;
}

void start_arpeggio_timing(SoundState& state, uint16_t channel) {
    state.music[channel].arpeggio.phase = 0;
    state.music[channel].arpeggio.tick_counter = 0;
    state.music[channel].arpeggio.end = state.timing.row_countdown - 1;
}

void set_vibrato_parameters(SoundState& state, uint16_t channel, uint8_t parameter) {
    // A zero digit keeps the earlier setting: 0x40 sets the speed to 8 and leaves the depth alone.
    if (low_digit(parameter) != 0) state.music[channel].vibrato.depth = low_digit(parameter);
    if (high_digit(parameter) != 0)
        state.music[channel].vibrato.speed = uint16_t(2 * high_digit(parameter));
    const uint16_t interval = waveform_interval(state, state.music[channel].vibrato.speed,
                                                state.music[channel].vibrato.interval);
    state.music[channel].vibrato.interval = interval;
    state.music[channel].vibrato.countdown = interval;
}

void set_tremolo_parameters(SoundState& state, uint16_t channel, uint8_t parameter) {
    // Unlike vibrato, zero digits are stored too: 0x30 sets the depth to 0. A speed of 0 still
    // keeps the old interval.
    state.music[channel].tremolo.depth = low_digit(parameter);
    state.music[channel].tremolo.speed = high_digit(parameter);
    const uint16_t interval = waveform_interval(state, state.music[channel].tremolo.speed,
                                                state.music[channel].tremolo.interval);
    state.music[channel].tremolo.interval = interval;
    state.music[channel].tremolo.countdown = interval;
}

void request_position_jump(SoundState& state, uint8_t parameter) {
    state.sequencer.jump_pending = 1;
    state.sequencer.jump_order = parameter >= state.song_length ? 0 : parameter;
}

void request_pattern_break(SoundState& state, uint8_t parameter) {
    if (parameter > LAST_ROW) return;
    state.sequencer.break_pending = 1;
    state.sequencer.break_row = parameter;
    const uint16_t next = uint16_t(state.sequencer.order_position + 1);
    // The order after the last one wraps: at position 4 of a song of length 5, next is 5 and
    // becomes 0.
    state.sequencer.break_order = next >= state.song_length ? 0 : next;
}

void set_speed_or_tempo(SoundContext& sound, uint8_t parameter, RowLengthBuilder build) {
    SoundState& s = sound.state;
    if (parameter <= 31) {
        // The tick interval is kept: row lengths are proportional to the speed.
        s.sequencer.speed = parameter;
        // The parameter is at most 31 here, which bounds the table index. Reloading the countdown
        // gives the present row the new length at once.
        s.timing.row_length = s.timing.row_length_table[parameter];
        s.timing.row_countdown = s.timing.row_length;
    } else {
        // Stored before the call because `build` gets no tempo argument and can find the new value
        // only in the state.
        s.sequencer.tempo = parameter;
        build(sound);
        start_row_timing(sound);
    }
}

void select_waveform(const Waveform*& choice, uint16_t& position, uint8_t y) {
    position = 0;
    switch (y) {
        case 0:
            choice = &sine_wave;
            break;
        case 1:
            choice = &triangle_wave;
            break;
        case 2:
            choice = &square_wave;
            break;
        default:
            break;
    }
}

void pattern_loop(SoundState& state, uint8_t y) {
    if (y == 0) {
        state.sequencer.loop_row = state.sequencer.row_counter;  // the row being read
        return;
    }
    // E62 sets the counter to 2 on first reaching it and jumps back, leaving 1; the second time it
    // jumps and leaves 0; the third time it goes on and resets the counter, so the section plays
    // three times.
    if (state.sequencer.loop_counter == NO_LOOP_RUNNING) state.sequencer.loop_counter = y;
    if (state.sequencer.loop_counter != 0) {
        state.sequencer.loop_pending = 1;
        --state.sequencer.loop_counter;
    } else {
        state.sequencer.loop_counter = NO_LOOP_RUNNING;
    }
}

void fine_volume_up(SoundState& state, uint16_t channel, uint8_t y) {
    const uint32_t raised = uint32_t(state.channels[channel].volume) + y;
    state.channels[channel].volume = uint16_t(raised > MAX_VOLUME ? MAX_VOLUME : raised);
}

void fine_volume_down(SoundState& state, uint16_t channel, uint8_t y) {
    const uint16_t v = state.channels[channel].volume;
    // Compared before subtracting, since the unsigned difference would wrap below 0.
    state.channels[channel].volume = uint16_t(v > y ? v - y : 0);
}

bool set_retrigger_point(SoundState& state, uint16_t channel, uint8_t y) {
    if (y == state.sequencer.speed) return false;
    state.music[channel].moments.retrigger_point = point_after_ticks(state, y);
    return true;
}

bool set_cut_point(SoundState& state, uint16_t channel, uint8_t y) {
    if (y >= state.sequencer.speed) return false;
    state.music[channel].moments.cut_point =
        y == 0 ? state.timing.row_countdown - 1 : point_after_ticks(state, y);
    return true;
}

void set_delay_point(SoundState& state, uint16_t channel, uint8_t y) {
    // The extra 1 puts even y = 0 below the present countdown: from 600 with ticks of 100, ED0
    // gives 599 and ED3 gives 299.
    state.music[channel].moments.delay_point = point_after_ticks(state, y) - 1;
}

void pattern_delay(SoundState& state, uint8_t y) {
    // Only the countdown is stretched, so row_length still describes a plain row: 600 with y = 3
    // makes this row 1,800 interrupts.
    if (y != 0 && state.timing.row_length < 0x10000)
        state.timing.row_countdown = state.timing.row_length * y;
}
