// The tables that turn speed and tempo into timer interrupts per row and per tick.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

// Rebuild entries 1..31 of row_length_table for the current tempo: software rule
// (25,000 x speed / tempo interrupts per row) and GUS rule (3,125 x speed / tempo).
void build_row_length_table(SoundContext& sound);
void gus_build_row_length_table(SoundContext& sound);
using RowLengthBuilder = void (*)(SoundContext& sound);

// Interrupts per tick for the current row_length and speed.
uint16_t compute_tick_interval(const SoundContext& sound);
uint16_t tick_length(const SoundState& state);  // the same, for routines holding only the state

// Row timing at the start of playback, once the path has built its table: row_length and
// row_countdown from the table for the current speed, tick_interval from them.
void start_row_timing(SoundContext& sound);
