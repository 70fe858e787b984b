/*
 * Turns volumes, notes and sample addresses into GF1 voice register writes. Each setter selects
 * its voice itself, so callers need not do so first. Volumes and notes are looked up in tables
 * held in SoundState, and music and effect voices differ only in the level added to their volume.
 * gus_voice_end touches no port; it supplies the end address that gus_set_voice_addresses takes.
 */
#include "sound/hardware/gus_voice.h"

#include <algorithm>

#include "sound/hardware/gus_card.h"

namespace {

constexpr uint16_t FREQUENCY_LIMIT_UP = 10'000;
constexpr uint16_t FREQUENCY_LIMIT_DOWN = 50;

// A channel volume from module data can exceed 64: the index stops at the table's last entry.
void set_volume(SoundContext& sound, uint8_t voice, uint16_t volume, uint16_t level) {
    const auto& table = sound.state.gus_volume_table;
    // Volume and level are added to form the index: volume 40 at level 20 reads entry 60.
    const size_t index = std::min<size_t>(size_t(volume) + level, table.size() - 1);
    gus_select_voice(sound, voice);
    gus_write16(sound, GUS_CURRENT_VOLUME, table[index]);
}

}  // namespace

void gus_set_voice_volume(SoundContext& sound, uint8_t voice, uint16_t volume) {
    set_volume(sound, voice, volume, sound.state.music_volume);
}

void gus_set_effect_voice_volume(SoundContext& sound, uint8_t voice, uint16_t volume) {
    set_volume(sound, voice, volume, sound.state.effect_volume);
}

uint32_t gus_voice_end(const SoundState& state, uint16_t sample) {
    const uint32_t end = state.gus_samples.end[sample];
    // With a stored end of 5000, a looping sample ends at 5000 and one without a loop at 4999.
    return state.samples.loop_length[sample] != 0 ? end : end - 1;
}

void gus_set_voice_addresses(SoundContext& sound, uint8_t voice, uint32_t current,
                             uint32_t loop_start, uint32_t end) {
    gus_select_voice(sound, voice);
    // The high register takes the address from bit 7 up, the low one the remaining seven bits
    // above a zero fraction: 0x12345 is written as 0x0246 and 0x8A00.
    gus_write16(sound, GUS_CURRENT_HIGH, uint16_t(current >> 7));
    gus_write16(sound, GUS_CURRENT_LOW, uint16_t(current << 9));
    gus_write16(sound, GUS_LOOP_START_HIGH, uint16_t(loop_start >> 7));
    gus_write16(sound, GUS_LOOP_START_LOW, uint16_t(loop_start << 9));
    gus_write16(sound, GUS_END_HIGH, uint16_t(end >> 7));
    gus_write16(sound, GUS_END_LOW, uint16_t(end << 9));
}

// A sum that reaches bit 15 has run off the usable range: upward it stops at 10,000,
// downward (below 0) at 50. Notes beyond the table use its last entry.
void gus_set_voice_frequency(SoundContext& sound, uint8_t voice, uint8_t note, int16_t offset) {
    const auto& table = sound.state.gus_frequency_table;
    const uint32_t base = table[std::min<size_t>(note, table.size() - 1)];
    gus_select_voice(sound, voice);
    uint16_t value = uint16_t(base + uint32_t(offset));
    // Base 300 with offset -400 wraps to 65,436, which has bit 15 set, and becomes 50. A sum of
    // 12,000 stays below bit 15 and is written unchanged.
    if (value & 0x8000) value = offset >= 0 ? FREQUENCY_LIMIT_UP : FREQUENCY_LIMIT_DOWN;
    gus_write16(sound, GUS_FREQUENCY, value);
}

void gus_set_voice_control(SoundContext& sound, uint8_t voice, uint8_t control) {
    gus_select_voice(sound, voice);
    gus_write8(sound, GUS_VOICE_CONTROL, control);
    // The GF1 can change bits of this register itself while it processes the voice, so the same
    // value is written again after a delay.
    gus_delay(sound);
    gus_select_voice(sound, voice);
    gus_write8(sound, GUS_VOICE_CONTROL, control);
}

void gus_set_voice_pan(SoundContext& sound, uint8_t voice, uint8_t pan) {
    gus_select_voice(sound, voice);
    gus_write8(sound, GUS_PAN, pan);
}
