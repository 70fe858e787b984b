// The song's clock. Run once per timer interrupt: counts the row down, has the next row read
// when it runs out, advances row and order position, carries out requested jumps, publishes
// where the song is, then runs the eight channels' tick handlers.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

// The path's row reader: play_row on the software path, gus_play_row on the GUS.
using RowReader = void (*)(SoundContext& sound);

// Inline, as it runs at every interrupt; the row's own work is out of line.
void start_next_row(SoundContext& sound, RowReader read_row);
inline void sequencer_step(SoundContext& sound, RowReader read_row) {
    SoundState& s = sound.state;
    if (s.timing.row_countdown == 0) start_next_row(sound, read_row);
    // Also on the interrupt that read the row: handlers see the interrupts still to come.
    --s.timing.row_countdown;
#pragma GCC unroll 8
    for (uint16_t channel = 0; channel < MUSIC_CHANNELS; ++channel) {
        // Most slots hold the no-op handler; not calling it saves the mixer's handler about a
        // tenth of its time.
        const TickHandler handler = s.sequencer.tick_handler[channel];
        if (handler != tick_nothing) handler(sound, channel);
    }
}

// Position jump, then pattern break, then pattern loop, each only when requested.
void apply_pending_jumps(SoundContext& sound);

// current_row, current_order, current_pattern, in that order: the next row to be read.
void publish_position(SoundContext& sound);

// Byte sizes in the pattern data of the loaded module (4 or 8 channels).
uint32_t row_size(const SoundState& state);
uint32_t pattern_size(const SoundState& state);

// Byte offset in the pattern data of the first row of the pattern at an order position.
uint32_t pattern_offset(const SoundState& state, uint16_t order);
