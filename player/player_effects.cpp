/*
 * Loads effect samples into consecutive slots and, after each timer interrupt, turns key presses
 * and due script entries into effect requests. Loading comes first, because the number of samples
 * loaded bounds which effects can be requested. A key press that is refused is dropped, whereas a
 * refused script entry is kept and tried again.
 */
#include "player/player_effects.h"

#include "sound/core/load_sample.h"
#include "sound/drivers/effect_channels.h"
#include "sound/drivers/gus_driver.h"
#include "sound/drivers/mixer.h"

namespace {

constexpr uint16_t KEYBOARD_DATA_PORT = 0x60;
constexpr uint8_t SCAN_CODE_KEY_1 = 0x02;  // set 1: keys 1..4 are 02h..05h

}  // namespace

uint16_t PlayerEffects::load(SoundContext& sound) {
    for (uint32_t offset : plan_.sample_offsets) {
        if (loaded_ == PLAYER_EFFECTS) break;
        const uint16_t code =
            sound_load_sample(sound, uint16_t(FIRST_EFFECT_SLOT + loaded_), offset);
        // Effects loaded before a failure stay counted and can still be requested.
        if (code != LOAD_OK) return code;
        ++loaded_;
    }
    return LOAD_OK;
}

bool PlayerEffects::request(SoundContext& sound, uint16_t effect) {
    if (effect < 1 || effect > loaded_) return true;  // nothing to play: done with it
    const uint16_t slot = uint16_t(effect - 1);
    if (!request_effect(sound.state, slot, uint16_t(FIRST_EFFECT_SLOT + slot), plan_.note,
                        EFFECT_PLAY))
        return false;
    ++requested_;
    return true;
}

void PlayerEffects::after_interrupt(SoundContext& sound, uint64_t interrupts) {
    if (loaded_ == 0) return;
    if (plan_.keys) {
        // The port holds the last byte until the next: a new make code is a new press.
        const uint8_t code = sound.pc.in(KEYBOARD_DATA_PORT);
        if (code != last_scan_code_) {
            // Release codes are stored too, such as 82h for key 1, so pressing the same key again
            // counts as new.
            last_scan_code_ = code;
            if (code >= SCAN_CODE_KEY_1 && code < SCAN_CODE_KEY_1 + PLAYER_EFFECTS)
                request(sound, uint16_t(code - SCAN_CODE_KEY_1 + 1));
        }
    }
    const uint64_t divisor =
        sound.state.device_type == DEVICE_GUS ? GUS_TIMER_DIVISOR : MIXER_TIMER_DIVISOR;
    const uint64_t now = interrupts * divisor;
    while (next_trigger_ < plan_.script.size() &&
           plan_.script[next_trigger_].at_pit_clocks <= now) {
        // A refused entry also holds back the later ones, even those for other slots, so the
        // script keeps its order.
        if (!request(sound, plan_.script[next_trigger_].effect)) break;
        ++next_trigger_;
    }
}
