// The four sound-effect channels. A host fills a request slot (sample and note first, the
// command word last); the running timer handler takes each filled slot on its next interrupt
// and starts the effect, or changes its pitch, on channel 8 + slot.
#pragma once

#include <cstdint>

#include "sound/core/sound_context.h"

constexpr uint16_t EFFECT_CHANNELS = 4;
constexpr uint16_t FIRST_EFFECT_CHANNEL = 8;
constexpr uint16_t EFFECT_VOLUME = 63;

// Takes the slots in order 0..3, all in one interrupt; each command word is cleared before its
// action runs, so the host may refill the slot as soon as it reads 0.
void effect_request_scan(SoundContext& sound);

// Starts `sample` (0 stops the channel) at `note` on effect channel `channel` (8..11).
void effect_play(SoundContext& sound, uint16_t channel, uint16_t sample, uint16_t note);
// Changes the pitch of what the effect channel plays, from where it is.
void effect_set_pitch(SoundContext& sound, uint16_t channel, uint16_t note);
