// The sound system's rules for pitch, volume and row timing on each card, as the converter
// needs them to pick a command's parameter: the units the engine counts in and how fast its
// timer runs. The engine itself is not changed by anything here; these are its numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace modconv {

enum class Card { Gus, SoundBlaster };

std::optional<Card> parse_card(std::string_view name);  // "gus" or "sb"
const char* card_name(Card card);

// Timer interrupts per second on the card's path.
double interrupt_rate(Card card);

// Entries 0..12 of the UltraSound's frequency table do not continue its semitone series; 13 is
// the highest note that plays in tune.
inline constexpr uint8_t FIRST_REGULAR_GUS_NOTE = 13;

// The pitch value a note starts with: the GF1 frequency control on the UltraSound, the mixer
// step (1/256 sample per output sample) on the Sound Blaster.
int32_t note_pitch_value(Card card, uint8_t note);

// The sample rate a pitch value plays at, in Hz; 0 where the card plays nothing.
double pitch_value_hz(Card card, int64_t value);

// The GF1 register a frequency offset gives: the table value plus the offset, clamped as the
// sound system clamps it.
int32_t gus_register_value(uint8_t note, int32_t offset);

// Row length and tick length in timer interrupts, as the sequencer keeps them: a tempo command
// rebuilds the row lengths and the tick length; a speed command picks a row length only.
struct CardClock {
    explicit CardClock(Card c);
    void set_speed(int speed);
    void set_tempo(int tempo);
    uint32_t row_interrupts() const;
    uint32_t row_length(int speed) const;

    Card card;
    int speed = 6;
    int tempo = 125;
    uint32_t tick_interval = 0;
};

}  // namespace modconv
