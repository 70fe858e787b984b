// Tone portamento: the pitch slides toward a target once per row, at row time. A target
// command (note = command - 20) sets the target and remembers the command with its parameter;
// 255 and 5 carry on toward the remembered target.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

struct MixerVoices;
struct GusVoices;

// porta_command keeps the command byte low and the parameter (the remembered speed) high.
void remember_porta_command(SoundState& state, uint16_t channel, uint8_t command,
                            uint8_t parameter);
uint8_t remembered_porta_speed(const SoundState& state, uint16_t channel);

// The speed a target or continue command slides at: its parameter, or the remembered one
// when the parameter is 0.
uint8_t porta_speed(const SoundState& state, uint16_t channel, uint8_t parameter);

// One step toward porta_target, by VoiceRules::tone_porta_units x speed, landing exactly on
// the target when it reaches or passes it. Nothing happens without a target, or on the
// software path while the channel has no step yet.
template <typename Voices>
void tone_porta_toward_target(SoundContext& sound, uint16_t channel, uint8_t speed);
inline constexpr auto& tone_porta_step = tone_porta_toward_target<MixerVoices>;
inline constexpr auto& gus_tone_porta_step = tone_porta_toward_target<GusVoices>;
