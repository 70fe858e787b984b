#include "sound/replay/play_row.h"

#include <algorithm>

#include "sound/replay/effects.h"
#include "sound/replay/gus_voices.h"
#include "sound/replay/mixer_voices.h"

void start_channel_sample(SoundState& s, uint16_t channel, uint16_t sample) {
    MixerChannel& ch = s.channels[channel];
    ch.length = s.samples.length[sample];
    ch.loop_start = s.samples.loop_start[sample];
    ch.loop_length = s.samples.loop_length[sample];
    ch.position = 0;
    ch.fraction = 0;
}

PatternCell read_pattern_cell(const SoundContext& sound, uint16_t channel) {
    const SoundState& s = sound.state;
    const auto segment = uint16_t(s.pattern_segment + (s.row_pointer >> 4));
    const auto offset = uint16_t((s.row_pointer & 15) + channel * CELL_SIZE);
    const Pc& pc = sound.pc;
    return decode_cell(pc.peek8(segment, offset), pc.peek8(segment, uint16_t(offset + 1)),
                       pc.peek8(segment, uint16_t(offset + 2)),
                       pc.peek8(segment, uint16_t(offset + 3)));
}

template <typename Voices>
void read_and_play_row(SoundContext& sound) {
    SoundState& s = sound.state;
    Voices::fetch_row(sound);
    s.sequencer.tick_handler.fill(tick_nothing);
    // The loader allows 4 or 8 channels; the bound keeps any other count inside the tables.
    const uint16_t channels = std::min<uint16_t>(s.channel_count, MUSIC_CHANNELS);
    for (uint16_t c = 0; c < channels; ++c) {
        const PatternCell cell = Voices::read_cell(sound, c);
        if (cell.instrument != 0) {
            // The sample restarts only if a note follows, and the new volume reaches the voice
            // only with a note or a volume command.
            s.channels[c].instrument = cell.instrument;
            s.channels[c].volume = s.samples.volume[cell.instrument];
            Voices::set_pan(sound, c, s.voice_pan[c]);
        }
        // A note index past the path's pitch table names no note, as the empty cell's does.
        if (cell.note < Voices::rules.notes) Voices::start_note(sound, c, cell.note);
        apply_effect<Voices>(sound, c, cell.command, cell.parameter);
    }
}

template void read_and_play_row<MixerVoices>(SoundContext&);
template void read_and_play_row<GusVoices>(SoundContext&);
