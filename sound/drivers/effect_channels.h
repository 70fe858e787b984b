// The four sound-effect channels. A host fills a request slot (sample and note first, the
// command word last); the running timer handler takes each filled slot on its next interrupt
// and starts the effect, or changes its pitch, on channel 8 + slot: a mixer channel on the
// Sound Blaster, GF1 voice 8 + slot on the UltraSound.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

constexpr uint16_t EFFECT_CHANNELS = 4;
constexpr uint16_t FIRST_EFFECT_CHANNEL = 8;
constexpr uint16_t EFFECT_VOLUME = 63;

// Takes the slots in order 0..3, all in one interrupt; each command word is cleared before its
// action runs, so the host may refill the slot as soon as it reads 0. Other command values
// stay in their slot untouched.
void effect_request_scan(SoundContext& sound);
// Whether any slot's command word is set. Nearly every interrupt finds none, so the handlers
// ask this inline before they scan.
inline bool effect_requests_waiting(const SoundState& state) {
    const auto& r = state.effect_requests;
    return (r[0].command | r[1].command | r[2].command | r[3].command) != 0;
}

// Starts `sample` (0 stops the channel) at `note` on effect channel `channel` (8..11). The
// sample and note are used as they stand: request_effect is where they are checked.
void effect_play(SoundContext& sound, uint16_t channel, uint16_t sample, uint16_t note);
// Changes the pitch of what the effect channel plays, from where it is.
void effect_set_pitch(SoundContext& sound, uint16_t channel, uint16_t note);

// For hosts: writes request slot `slot` in the order the handler relies on, sample and note
// first and the command word last. Returns false and writes nothing when the slot is not 0..3,
// the sample not 0..63, the note outside what the device's pitch table serves (0..59 of the
// converted step table on the Sound Blaster, 0..96 of the frequency table on the UltraSound),
// the command neither EFFECT_PLAY nor EFFECT_SET_PITCH, or the slot's last request is still
// pending.
bool request_effect(SoundState& state, uint16_t slot, uint16_t sample, uint16_t note,
                    uint16_t command);
