/*
 * Works out pitch and row timing in each card's own units. Notes become pitch values through the
 * engine's tables, and pitch_value_hz turns such values into sample rates. CardClock keeps speed,
 * tempo and tick length between commands, so its setters must be called in song order.
 */
#include "tools/modconv/card_rules.h"

#include <algorithm>

#include "sound/state/sound_state.h"

namespace modconv {

namespace {

constexpr double PIT_HZ = 1193182.0;
constexpr double GUS_DIVISOR = 954;
constexpr double SB_DIVISOR = 120;
constexpr double GF1_OUTPUT_HZ = 617400.0 / 15;  // 15 active voices
constexpr uint32_t SILENT_STEP = 0xFFFF;         // the mixer plays this step as silence

}  // namespace

std::optional<Card> parse_card(std::string_view name) {
    if (name == "gus") return Card::Gus;
    if (name == "sb") return Card::SoundBlaster;
    return std::nullopt;
}

const char* card_name(Card card) {
    return card == Card::Gus ? "gus" : "sb";
}

double interrupt_rate(Card card) {
    return PIT_HZ / (card == Card::Gus ? GUS_DIVISOR : SB_DIVISOR);
}

int32_t note_pitch_value(Card card, uint8_t note) {
    if (card == Card::Gus) return int32_t(GUS_FREQUENCIES[std::min<size_t>(note, GUS_NOTES - 1)]);
    // The table's frequencies become steps for a nominal 10,000 Hz output.
    const uint32_t hz = NOTE_FREQUENCIES[std::min<size_t>(note, NOTE_STEPS - 1)];
    // Playback runs at about 9,943 Hz, not 10,000, so a table entry of 8,363 gives step 214 and
    // sounds at about 8,312 Hz.
    return int32_t(hz * 256 / 10000);
}

double pitch_value_hz(Card card, int64_t value) {
    if (card == Card::Gus) {
        // Bit 0 of the frequency control is not used; the rest counts 1/512 sample per frame.
        return double(value >> 1) / 512.0 * GF1_OUTPUT_HZ;
    }
    if (value <= 0 || value >= SILENT_STEP) return 0;
    return double(value) / 256.0 * interrupt_rate(Card::SoundBlaster);
}

int32_t gus_register_value(uint8_t note, int32_t offset) {
    const auto v = uint16_t(note_pitch_value(Card::Gus, note) + offset);
    // Only bit 15 of the 16-bit sum triggers the clamp, and the offset's sign picks the end: 1,000
    // - 1,200 wraps to 0xFF38 and gives 50.
    if (v & 0x8000) return offset >= 0 ? 10000 : 50;
    return v;
}

CardClock::CardClock(Card c) : card(c) {
    tick_interval = row_length(speed) / uint32_t(speed);
}

// At speed 6 and tempo 125 a row lasts 150 interrupts on the UltraSound, 1,200 on the Sound
// Blaster. Tempo must not be 0.
uint32_t CardClock::row_length(int s) const {
    if (s <= 0) return 0xFFFFFFFF;
    const uint32_t base = 25000u * uint32_t(s);
    return card == Card::Gus ? base / 8 / uint32_t(tempo) : base / uint32_t(tempo);
}

void CardClock::set_speed(int s) {
    speed = s;
}

void CardClock::set_tempo(int t) {
    tempo = t;
    // At speed 0 the mask leaves 65,535, which becomes the tick length.
    tick_interval = (row_length(speed) & 0xFFFF) / uint32_t(std::max(speed, 1));
}

uint32_t CardClock::row_interrupts() const {
    return row_length(speed);
}

}  // namespace modconv
