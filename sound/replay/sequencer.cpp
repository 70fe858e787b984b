#include "sound/replay/sequencer.h"

#include "sound/replay/pattern_cell.h"

namespace {

// The loader refuses song lengths above 128, so every order position stays inside the table;
// the wrap only keeps a stray one there too.
uint8_t pattern_at(const SoundState& s, uint16_t order) {
    return s.order_table[order % s.order_table.size()];
}

// The row `row` of the pattern at the current order position.
uint32_t row_in_current_pattern(const SoundState& s, uint32_t row) {
    return pattern_offset(s, s.sequencer.order_position) + row * row_size(s);
}

void advance_row(SoundState& s) {
    ++s.sequencer.row_counter;
    if (s.sequencer.row_counter == ROWS_PER_PATTERN) {
        s.sequencer.row_counter = 0;
        ++s.sequencer.order_position;
        if (s.sequencer.order_position == s.song_length) s.sequencer.order_position = 0;
        s.row_pointer = pattern_offset(s, s.sequencer.order_position);
    } else {
        s.row_pointer += row_size(s);
    }
}

}  // namespace

uint32_t row_size(const SoundState& state) {
    return uint32_t(state.channel_count) * CELL_SIZE;
}

uint32_t pattern_size(const SoundState& state) {
    return row_size(state) * ROWS_PER_PATTERN;
}

uint32_t pattern_offset(const SoundState& state, uint16_t order) {
    return pattern_at(state, order) * pattern_size(state);
}

void start_next_row(SoundContext& sound, RowReader read_row) {
    SoundState& s = sound.state;
    s.timing.row_countdown = s.timing.row_length;
    read_row(sound);
    advance_row(s);
    apply_pending_jumps(sound);
    publish_position(sound);
}

void apply_pending_jumps(SoundContext& sound) {
    SoundState& s = sound.state;
    if (s.sequencer.jump_pending == 1) {
        s.sequencer.row_counter = 0;
        s.sequencer.order_position = s.sequencer.jump_order;
        s.row_pointer = pattern_offset(s, s.sequencer.order_position);
        s.sequencer.jump_pending = 0;
    }
    // A break after a jump in the same row wins: it sets the order position again.
    if (s.sequencer.break_pending == 1) {
        s.sequencer.row_counter = s.sequencer.break_row;
        s.sequencer.order_position = s.sequencer.break_order;
        s.row_pointer = row_in_current_pattern(s, s.sequencer.break_row);
        s.sequencer.break_pending = 0;
    }
    if (s.sequencer.loop_pending == 1) {
        s.sequencer.row_counter = s.sequencer.loop_row;
        s.row_pointer = row_in_current_pattern(s, s.sequencer.loop_row);
        s.sequencer.loop_pending = 0;
    }
}

void publish_position(SoundContext& sound) {
    SoundState& s = sound.state;
    s.current_row = uint16_t(s.sequencer.row_counter);
    s.current_order = s.sequencer.order_position;
    s.current_pattern = pattern_at(s, s.sequencer.order_position);
}
