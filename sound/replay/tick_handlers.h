// The tick handlers: one per running effect and channel, called on every timer interrupt of
// the row that installed it, after the row was read (and, on the software path, before the
// mix). Each is written once over a voice back end (mixer_voices.h, gus_voices.h) and paced
// alike on both paths; a path's handler is the instance for its back end, under its own name.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

struct MixerVoices;
struct GusVoices;

template <typename Voices>
void volume_up_tick(SoundContext& sound, uint16_t channel);
template <typename Voices>
void volume_down_tick(SoundContext& sound, uint16_t channel);
template <typename Voices>
void arpeggio_tick(SoundContext& sound, uint16_t channel);
template <typename Voices>
void vibrato_tick(SoundContext& sound, uint16_t channel);
// The vibrato, then the volume slide down once a vibrato command has set an interval.
template <typename Voices>
void vibrato_volume_down_tick(SoundContext& sound, uint16_t channel);
template <typename Voices>
void tremolo_tick(SoundContext& sound, uint16_t channel);
// Portamento up and down where it acts per tick (VoiceRules::portamento_per_tick).
template <typename Voices>
void portamento_tick(SoundContext& sound, uint16_t channel);
template <typename Voices>
void note_cut_tick(SoundContext& sound, uint16_t channel);
template <typename Voices>
void note_delay_tick(SoundContext& sound, uint16_t channel);
template <typename Voices>
void retrigger_tick(SoundContext& sound, uint16_t channel);

// The software path's handlers.
inline constexpr auto& tick_volume_up = volume_up_tick<MixerVoices>;
inline constexpr auto& tick_volume_down = volume_down_tick<MixerVoices>;
inline constexpr auto& tick_arpeggio = arpeggio_tick<MixerVoices>;
inline constexpr auto& tick_vibrato = vibrato_tick<MixerVoices>;
inline constexpr auto& tick_vibrato_volume_down = vibrato_volume_down_tick<MixerVoices>;
inline constexpr auto& tick_tremolo = tremolo_tick<MixerVoices>;
inline constexpr auto& tick_note_cut = note_cut_tick<MixerVoices>;
inline constexpr auto& tick_note_delay = note_delay_tick<MixerVoices>;
inline constexpr auto& tick_retrigger = retrigger_tick<MixerVoices>;

// The GUS path's handlers.
inline constexpr auto& gus_tick_volume_up = volume_up_tick<GusVoices>;
inline constexpr auto& gus_tick_volume_down = volume_down_tick<GusVoices>;
inline constexpr auto& gus_tick_arpeggio = arpeggio_tick<GusVoices>;
inline constexpr auto& gus_tick_vibrato = vibrato_tick<GusVoices>;
inline constexpr auto& gus_tick_vibrato_volume_down = vibrato_volume_down_tick<GusVoices>;
inline constexpr auto& gus_tick_tremolo = tremolo_tick<GusVoices>;
inline constexpr auto& gus_tick_porta = portamento_tick<GusVoices>;
inline constexpr auto& gus_tick_note_cut = note_cut_tick<GusVoices>;
inline constexpr auto& gus_tick_note_delay = note_delay_tick<GusVoices>;
inline constexpr auto& gus_tick_retrigger = retrigger_tick<GusVoices>;
