// The sound system's console output: its eight stored texts and a few number printers, all
// through DOS functions 09h and 02h.
#pragma once

#include <array>
#include <cstdint>

#include "sound/state/console_texts.h"
#include "sound/state/sound_context.h"

constexpr std::array<uint32_t, 11> POWERS_OF_TEN = {
    1'000'000'000, 100'000'000, 10'000'000, 1'000'000, 100'000, 10'000, 1'000, 100, 10, 1, 0,
};

// Descrambles the stored texts, once per run (guarded by messages_ready).
void prepare_messages(SoundContext& sound);

// Prints one stored text.
void print_message(SoundContext& sound, Message message);
// Prints a port message, then `number` (digits that read as the port in hexadecimal), "h)"
// and a line end; prints nothing when `mode` is INIT_QUIET.
void print_port_message(SoundContext& sound, Message message, uint16_t number, uint16_t mode);

void print_char(SoundContext& sound, uint8_t ch);
void print_digit(SoundContext& sound, uint8_t digit);
void print_digit_space(SoundContext& sound, uint8_t digit);
// `count` characters of `text`, then a line feed and a carriage return (in that order).
void print_counted_text(SoundContext& sound, const char* text, uint16_t count);
// Without leading zeros; 0 prints as "0".
void print_decimal(SoundContext& sound, uint16_t number);
// Always ten digits with leading zeros, then a space.
void print_decimal10(SoundContext& sound, uint32_t number);
