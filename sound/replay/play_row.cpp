#include "sound/replay/play_row.h"

#include <algorithm>

#include "sound/replay/effects.h"
#include "sound/replay/note_steps.h"
#include "sound/replay/sequencer.h"

namespace {

// A note starts the channel's instrument from its beginning.
void start_note(SoundState& s, uint16_t channel, uint8_t note) {
    s.music[channel].note = note;
    s.channels[channel].step = software_note_step(s, note);
    start_channel_sample(s, channel, s.channels[channel].instrument);
}

}  // namespace

void start_channel_sample(SoundState& s, uint16_t channel, uint16_t sample) {
    s.channels[channel].length = s.samples.length[sample];
    s.channels[channel].loop_start = s.samples.loop_start[sample];
    s.channels[channel].loop_length = s.samples.loop_length[sample];
    s.channels[channel].position = 0;
    s.channels[channel].fraction = 0;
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

void play_row(SoundContext& sound) {
    SoundState& s = sound.state;
    s.sequencer.tick_handler.fill(tick_nothing);
    // The loader allows 4 or 8 channels; the bound keeps any other count inside the tables.
    const uint16_t channels = std::min<uint16_t>(s.channel_count, MUSIC_CHANNELS);
    for (uint16_t channel = 0; channel < channels; ++channel) {
        const PatternCell cell = read_pattern_cell(sound, channel);
        if (cell.instrument != 0) {
            // The sample restarts only if a note follows.
            s.channels[channel].instrument = cell.instrument;
            s.channels[channel].volume = s.samples.volume[cell.instrument];
        }
        // A note index past the table is treated as no note.
        if (cell.note < NOTE_STEPS) start_note(s, channel, cell.note);
        apply_effect_command(sound, channel, cell.command, cell.parameter);
    }
}
