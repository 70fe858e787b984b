#include "sound/replay/gus_play_row.h"

#include "sound/drivers/gus_card.h"
#include "sound/drivers/gus_voice.h"
#include "sound/replay/gus_effects.h"
#include "sound/replay/pattern_cell.h"

namespace {

// Stops the voice, points it at the sample of the channel's instrument and starts it at the
// note's pitch, silent until the last write sets the channel's volume.
void start_note(SoundContext& sound, uint8_t c, uint8_t note) {
    SoundState& s = sound.state;
    const uint16_t sample = s.channels[c].instrument;
    gus_set_voice_volume(sound, c, 0);
    gus_set_voice_control(sound, c, GUS_STOPPED);
    s.music[c].note = note;
    s.music[c].voice.fine_offset = 0;
    s.music[c].voice.vibrato_offset = 0;
    gus_set_voice_frequency(sound, c, note, 0);
    s.music[c].voice.start = s.gus_samples.start[sample];
    s.music[c].voice.loop_start = s.gus_samples.loop_start[sample];
    s.music[c].voice.end = gus_voice_end(s, sample);
    gus_set_voice_addresses(sound, c, s.music[c].voice.start, s.music[c].voice.loop_start,
                            s.music[c].voice.end);
    s.music[c].voice_control =
        s.samples.loop_length[sample] != 0 ? GUS_PLAY_LOOPING : GUS_PLAY_ONCE;
    gus_set_voice_control(sound, c, uint8_t(s.music[c].voice_control));
    gus_set_voice_volume(sound, c, s.channels[c].volume);
}

}  // namespace

void gus_play_row(SoundContext& sound) {
    SoundState& s = sound.state;
    gus_read_row(sound);
    s.sequencer.tick_handler.fill(tick_nothing);
    for (uint8_t c = 0; c < s.channel_count && c < MUSIC_CHANNELS; ++c) {
        const uint8_t* bytes = &s.gus_row_buffer[c * CELL_SIZE];
        const PatternCell cell = decode_cell(bytes[0], bytes[1], bytes[2], bytes[3]);
        if (cell.instrument != 0) {
            // The volume reaches the voice only with a note or a volume command.
            s.channels[c].instrument = cell.instrument;
            s.channels[c].volume = s.samples.volume[cell.instrument];
            gus_set_voice_pan(sound, c, s.voice_pan[c]);
        }
        // A note index beyond the frequency table names no note.
        if (cell.note != NO_NOTE && cell.note < GUS_NOTES) start_note(sound, c, cell.note);
        gus_apply_effect_command(sound, c, cell.command, cell.parameter);
    }
}
