// The effect commands at row time, decoded once over a voice back end (mixer_voices.h,
// gus_voices.h). Effects that evolve during the row install the back end's tick handler for
// the channel and prepare its countdowns. Where the paths play a command differently, the
// decoder asks the back end's VoiceRules.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

struct MixerVoices;
struct GusVoices;

template <typename Voices>
void apply_effect(SoundContext& sound, uint16_t channel, uint8_t command, uint8_t parameter);

inline constexpr auto& apply_effect_command = apply_effect<MixerVoices>;
inline constexpr auto& gus_apply_effect_command = apply_effect<GusVoices>;
