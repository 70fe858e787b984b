// The UltraSound as a voice back end of the replay: music channel c plays on GF1 voice c, and
// every change reaches the card as a register write through the voice primitives.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "sound/hardware/gus_card.h"
#include "sound/hardware/gus_voice.h"
#include "sound/replay/pattern_cell.h"
#include "sound/replay/sequencer.h"
#include "sound/replay/song_timing.h"
#include "sound/replay/voice_rules.h"
#include "sound/state/sound_context.h"

// Fetches the pattern row at row_pointer (channel_count x 4 bytes) from card memory, where the
// pattern data starts at address 0, into gus_row_buffer.
inline void gus_read_row(SoundContext& sound) {
    SoundState& s = sound.state;
    // The loader allows 4 or 8 channels; the bound keeps any other count inside the buffer.
    const size_t count = std::min<size_t>(row_size(s), s.gus_row_buffer.size());
    gus_download(sound, s.row_pointer, std::span(s.gus_row_buffer).first(count));
}

struct GusVoices {
    static constexpr const VoiceRules& rules = GUS_RULES;
    static constexpr RowLengthBuilder build_row_lengths = gus_build_row_length_table;

    // The row comes from card memory in one transfer, then the cells from gus_row_buffer.
    static void fetch_row(SoundContext& sound) { gus_read_row(sound); }
    static PatternCell read_cell(const SoundContext& sound, uint16_t c) {
        const uint8_t* bytes = &sound.state.gus_row_buffer[c * CELL_SIZE];
        return decode_cell(bytes[0], bytes[1], bytes[2], bytes[3]);
    }

    // Stops the voice, points it at the sample of the channel's instrument and starts it at
    // the note's pitch, silent until the last write sets the channel's volume.
    static void start_note(SoundContext& sound, uint16_t c, uint8_t note) {
        SoundState& s = sound.state;
        const uint8_t v = uint8_t(c);
        const uint16_t sample = s.channels[c].instrument;
        GusVoice& voice = s.music[c].voice;
        gus_set_voice_volume(sound, v, 0);
        gus_set_voice_control(sound, v, GUS_STOPPED);
        s.music[c].note = note;
        voice.fine_offset = 0;
        voice.vibrato_offset = 0;
        gus_set_voice_frequency(sound, v, note, 0);
        voice.start = s.gus_samples.start[sample];
        voice.loop_start = s.gus_samples.loop_start[sample];
        voice.end = gus_voice_end(s, sample);
        gus_set_voice_addresses(sound, v, voice.start, voice.loop_start, voice.end);
        s.music[c].voice_control =
            s.samples.loop_length[sample] != 0 ? GUS_PLAY_LOOPING : GUS_PLAY_ONCE;
        gus_set_voice_control(sound, v, uint8_t(s.music[c].voice_control));
        gus_set_voice_volume(sound, v, s.channels[c].volume);
    }

    // The channel's volume reaches the voice only through this call.
    static void set_volume(SoundContext& sound, uint16_t c) {
        gus_set_voice_volume(sound, uint8_t(c), sound.state.channels[c].volume);
    }
    static void set_pan(SoundContext& sound, uint16_t c, uint8_t pan) {
        gus_set_voice_pan(sound, uint8_t(c), pan);
    }

    // The channel's pitch: its note's frequency value plus `offset`.
    static void write_pitch(SoundContext& sound, uint16_t c, int16_t offset) {
        gus_set_voice_frequency(sound, uint8_t(c), uint8_t(sound.state.music[c].note), offset);
    }

    // Arpeggio phases are note indices, played with the channel's fine offset; tone-portamento
    // targets are frequency values.
    static uint32_t arpeggio_pitch(const SoundState&, uint16_t note) { return note; }
    static uint32_t note_pitch(const SoundState& s, uint16_t note) {
        return s.gus_frequency_table[std::min<size_t>(note, GUS_NOTES - 1)] & 0xFFFF;
    }
    static void play_arpeggio(SoundContext& sound, uint16_t c, uint32_t note) {
        gus_set_voice_frequency(sound, uint8_t(c), uint8_t(note),
                                sound.state.music[c].voice.fine_offset);
    }

    // Tone portamento slides the fine offset on the note's value, and the pitch is written
    // also when nothing moved.
    static std::optional<int64_t> porta_pitch(const SoundState& s, uint16_t c) {
        return int64_t(note_pitch(s, s.music[c].note)) + s.music[c].voice.fine_offset;
    }
    static void set_porta_pitch(SoundContext& sound, uint16_t c, int64_t pitch) {
        SoundState& s = sound.state;
        int16_t& fine = s.music[c].voice.fine_offset;
        fine = int16_t(pitch - int64_t(note_pitch(s, s.music[c].note)));
        write_pitch(sound, c, fine);
    }

    // Portamento up and down at the end of every tick: 1.5 times the parameter, with its sign,
    // truncated toward zero. An upward slide stops adding once the offset is above 10,000; the
    // register write keeps the frequency in range either way.
    static void slide_pitch(SoundContext& sound, uint16_t c, int16_t rate) {
        constexpr int16_t PORTA_UP_LIMIT = 10'000;
        int16_t& fine = sound.state.music[c].voice.fine_offset;
        const int step = 3 * rate / 2;
        if (step < 0 || fine <= PORTA_UP_LIMIT) fine = int16_t(fine + step);
        write_pitch(sound, c, fine);
    }
    // E1y and E2y.
    static void fine_slide(SoundContext& sound, uint16_t c, int units) {
        int16_t& fine = sound.state.music[c].voice.fine_offset;
        fine = int16_t(fine + units);
        write_pitch(sound, c, fine);
    }

    // Each vibrato step replaces the offset with one computed afresh from the waveform entry,
    // the factor 16 in both halves; the row's last interrupt takes it away again.
    static void start_vibrato(SoundState&, uint16_t) {}
    static void vibrato_step(SoundContext& sound, uint16_t c, int16_t wave) {
        GusVoice& voice = sound.state.music[c].voice;
        const int v = std::abs(wave) * sound.state.music[c].vibrato.depth * 16 / 10'000;
        voice.vibrato_offset = int16_t(10 * (wave < 0 ? -v : v));
        write_pitch(sound, c, int16_t(voice.fine_offset + voice.vibrato_offset));
    }
    static void vibrato_rest(SoundContext& sound, uint16_t c) {
        GusVoice& voice = sound.state.music[c].voice;
        voice.vibrato_offset = 0;
        write_pitch(sound, c, voice.fine_offset);
    }

    // Restarts the voice `p` pages into its sample, or leaves it stopped when that lies beyond
    // the sample's end. The loop end is not compared.
    static void sample_offset(SoundContext& sound, uint16_t c, uint8_t p) {
        const GusVoice& voice = sound.state.music[c].voice;
        const uint8_t v = uint8_t(c);
        const uint32_t offset = p * 256u;
        gus_set_voice_control(sound, v, GUS_STOPPED);
        if (offset > voice.end - voice.start) return;
        gus_set_voice_addresses(sound, v, voice.start + offset, voice.loop_start, voice.end);
        gus_set_voice_control(sound, v, uint8_t(sound.state.music[c].voice_control));
    }

    // Note delay: the voice waits, stopped where it stands, until the delay point runs it on.
    static void hold_note(SoundContext& sound, uint16_t c) {
        gus_set_voice_control(sound, uint8_t(c), GUS_STOPPED);
    }
    static void release_note(SoundContext& sound, uint16_t c) {
        gus_set_voice_control(sound, uint8_t(c), uint8_t(sound.state.music[c].voice_control));
    }
    // A cut stops the voice, so a later volume command in the same note does not bring it back.
    static void cut_note(SoundContext& sound, uint16_t c) {
        gus_set_voice_control(sound, uint8_t(c), GUS_STOPPED);
    }
    // Back to the start of the channel's sample; the voice keeps its control value, so a voice
    // that has finished a one-shot sample stays stopped.
    static void retrigger(SoundContext& sound, uint16_t c) {
        const SoundState& s = sound.state;
        const uint16_t sample = s.channels[c].instrument;
        gus_set_voice_addresses(sound, uint8_t(c), s.gus_samples.start[sample],
                                s.gus_samples.loop_start[sample], gus_voice_end(s, sample));
    }
};
