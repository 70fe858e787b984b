// The software mixer as a voice back end of the replay: a channel's voice is its mixer record,
// which the mixer reads at every interrupt, so most changes need no further call.
#pragma once

#include <cstdint>
#include <optional>

#include "sound/replay/note_steps.h"
#include "sound/replay/play_row.h"
#include "sound/replay/song_timing.h"
#include "sound/replay/voice_rules.h"
#include "sound/state/sound_context.h"

struct MixerVoices {
    static constexpr const VoiceRules& rules = MIXER_RULES;
    static constexpr RowLengthBuilder build_row_lengths = build_row_length_table;

    // The cells are read from the pattern block one by one.
    static void fetch_row(SoundContext&) {}
    static PatternCell read_cell(const SoundContext& sound, uint16_t c) {
        return read_pattern_cell(sound, c);
    }

    // A note starts the channel's instrument from its beginning.
    static void start_note(SoundContext& sound, uint16_t c, uint8_t note) {
        SoundState& s = sound.state;
        s.music[c].note = note;
        s.channels[c].step = software_note_step(s, note);
        start_channel_sample(s, c, s.channels[c].instrument);
    }

    // The mixer reads the volume at every interrupt, and it mixes in mono.
    static void set_volume(SoundContext&, uint16_t) {}
    static void set_pan(SoundContext&, uint16_t, uint8_t) {}

    // Pitch values: arpeggio phases and tone-portamento targets are steps.
    static uint32_t arpeggio_pitch(const SoundState& s, uint16_t note) {
        return software_note_step(s, note);
    }
    static uint32_t note_pitch(const SoundState& s, uint16_t note) {
        return software_note_step(s, note);
    }
    static void play_arpeggio(SoundContext& sound, uint16_t c, uint32_t step) {
        sound.state.channels[c].step = step;
    }

    // Tone portamento slides the step; a channel that has no step yet does not move.
    static std::optional<int64_t> porta_pitch(const SoundState& s, uint16_t c) {
        const uint32_t step = s.channels[c].step;
        if (step == STEP_NONE) return std::nullopt;
        return step;
    }
    static void set_porta_pitch(SoundContext& sound, uint16_t c, int64_t step) {
        sound.state.channels[c].step = uint32_t(step);
    }

    // Portamento up and down at row time, by 8 x p. A step that climbs to 0xFFFF or beyond
    // plays as silence until the next note; one far beyond keeps its old value. One that
    // would fall below 0 becomes 80.
    static void portamento(SoundContext& sound, uint16_t c, bool up, uint8_t p) {
        constexpr uint32_t STEP_LIMIT = 0x1FFFF;
        constexpr uint32_t LOWEST_STEP_AFTER_SLIDE = 80;
        uint32_t& step = sound.state.channels[c].step;
        const uint32_t distance = 8u * p;
        if (!up) {
            step = step < distance ? LOWEST_STEP_AFTER_SLIDE : step - distance;
        } else if (step + distance < STEP_SILENT) {
            step += distance;
        } else if (step + distance <= STEP_LIMIT) {
            step = STEP_SILENT;
        }
    }

    // The vibrato adds up onto the step from the base kept at its command; the falling half
    // of the wave bends the pitch twice as far as the rising half, and a bend that would set
    // the step's top bit is left out.
    static void start_vibrato(SoundState& s, uint16_t c) {
        s.music[c].vibrato.base = s.channels[c].step;
    }
    static void vibrato_step(SoundContext& sound, uint16_t c, int16_t wave) {
        SoundState& s = sound.state;
        const uint16_t depth = s.music[c].vibrato.depth;
        const int32_t delta = wave < 0 ? -int32_t(uint32_t(-wave) * depth * 32 / 10'000)
                                       : int32_t(uint32_t(wave) * depth * 16 / 10'000);
        const uint32_t bent = s.channels[c].step + uint32_t(delta);
        if ((bent & 0x8000'0000u) == 0) s.channels[c].step = bent;
    }
    static void vibrato_rest(SoundContext& sound, uint16_t c) {
        sound.state.channels[c].step = sound.state.music[c].vibrato.base;
    }

    // An offset past the sample, or past the end of its loop, silences the channel instead of
    // reading outside the sample; the fraction is kept.
    static void sample_offset(SoundContext& sound, uint16_t c, uint8_t p) {
        MixerChannel& ch = sound.state.channels[c];
        const uint32_t offset = uint32_t(p) << 8;
        const uint32_t loop_end = uint32_t(ch.loop_start) + ch.loop_length;
        if (offset > ch.length || (ch.loop_length != 0 && offset > loop_end)) {
            ch.instrument = 0;
        } else {
            ch.position = uint16_t(offset);
        }
    }

    // Note delay: the note the row prepared stays silent, its instrument held back, until the
    // delay point gives it back.
    static void hold_note(SoundContext& sound, uint16_t c) {
        SoundState& s = sound.state;
        s.music[c].moments.delayed_instrument = s.channels[c].instrument;
        s.channels[c].instrument = 0;
    }
    static void release_note(SoundContext& sound, uint16_t c) {
        SoundState& s = sound.state;
        s.channels[c].instrument = s.music[c].moments.delayed_instrument;
    }
    // A cut note plays on at volume 0.
    static void cut_note(SoundContext& sound, uint16_t c) { sound.state.channels[c].volume = 0; }
    // Back to the sample's first byte; the fraction is left as it is.
    static void retrigger(SoundContext& sound, uint16_t c) { sound.state.channels[c].position = 0; }
};
