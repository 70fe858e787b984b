/*
 * Carries out one channel's effect command at row time on the GF1, where channel c plays on voice
 * c. The state changes come from the effect_parameters functions; this code adds the register
 * writes and installs a gus_tick handler for effects that run through the row. Pitch is held as a
 * note index plus voice.fine_offset in frequency units. Fine slides and tone portamento change
 * that offset and then call gus_write_pitch, so the note itself stays as it was.
 */
#include "sound/replay/gus_effects.h"

#include <algorithm>

#include "sound/drivers/gus_voice.h"
#include "sound/replay/effect_parameters.h"
#include "sound/replay/gus_tick_handlers.h"
#include "sound/replay/song_timing.h"
#include "sound/replay/tone_portamento.h"

namespace {

constexpr int FINE_SLIDE_UNITS = 3;  // frequency units per step of E1y and E2y
constexpr uint32_t SAMPLE_OFFSET_UNIT = 256;

uint32_t frequency_of(const SoundState& s, uint16_t note) {
    // A note past the table reads its last entry, and only the low 16 bits are taken as the
    // frequency.
    return s.gus_frequency_table[std::min<size_t>(note, GUS_NOTES - 1)] & 0xFFFF;
}

// Arpeggio: the three phases are note indices, x and y semitones above the note.
void start_arpeggio(SoundState& s, uint16_t c, uint8_t p) {
    // Worked out in int so that a negative result can be clamped: note 2 raised by 5 gives -3 and
    // becomes 0. A lower index is a higher note, so the digits are subtracted.
    const int note = s.music[c].note;
    s.music[c].arpeggio.values = {uint32_t(note), uint32_t(std::max(note - high_digit(p), 0)),
                                  uint32_t(std::max(note - low_digit(p), 0))};
    start_arpeggio_timing(s, c);
    s.sequencer.tick_handler[c] = gus_tick_arpeggio;
}

// Command 9: restart the voice `p` pages into its sample, or stop it when that lies beyond the
// sample's end. The loop end is not compared.
void sample_offset(SoundContext& sound, uint16_t c, uint8_t p) {
    SoundState& s = sound.state;
    const uint8_t voice = uint8_t(c);
    const uint32_t offset = p * SAMPLE_OFFSET_UNIT;
    // Stopped before the new addresses are written, so the voice does not run on while they
    // change. The return below leaves it stopped.
    gus_set_voice_control(sound, voice, GUS_STOPPED);
    // With start 1,000 and end 5,000, p = 15 gives an offset of 3,840 and plays from 4,840; p = 16
    // gives 4,096, which exceeds 4,000, so the voice stays silent.
    if (offset > s.music[c].voice.end - s.music[c].voice.start) return;
    gus_set_voice_addresses(sound, voice, s.music[c].voice.start + offset,
                            s.music[c].voice.loop_start, s.music[c].voice.end);
    // The channel's stored control value starts the voice again in the mode it had.
    gus_set_voice_control(sound, voice, uint8_t(s.music[c].voice_control));
}

void fine_slide(SoundContext& sound, uint16_t c, int units) {
    SoundState& s = sound.state;
    // The offset accumulates: E14 on two rows in a row moves it by 12 and then to 24.
    s.music[c].voice.fine_offset = int16_t(s.music[c].voice.fine_offset + units);
    gus_write_pitch(sound, c, s.music[c].voice.fine_offset);
}

void extended_command(SoundContext& sound, uint16_t c, uint8_t p) {
    SoundState& s = sound.state;
    const uint8_t y = low_digit(p);
    switch (high_digit(p)) {
        case 0x1:
            fine_slide(sound, c, FINE_SLIDE_UNITS * y);
            break;
        case 0x2:
            fine_slide(sound, c, -FINE_SLIDE_UNITS * y);
            break;
        case 0x4:
            // The waveform choice is common to all channels; only the position is this channel's
            // own.
            select_waveform(s.sequencer.vibrato_waveform, s.music[c].vibrato.position, y);
            break;
        case 0x6:
            pattern_loop(s, y);
            break;
        case 0x7:
            select_waveform(s.sequencer.tremolo_waveform, s.music[c].tremolo.position, y);
            break;
        case 0x9:
            // If y equals the speed there is no retrigger, and the previous handler stays.
            if (set_retrigger_point(s, c, y)) s.sequencer.tick_handler[c] = gus_tick_retrigger;
            break;
        case 0xA:
            fine_volume_up(s, c, y);
            // The shared function changes only the stored volume; this writes it to the voice.
            gus_set_voice_volume(sound, uint8_t(c), s.channels[c].volume);
            break;
        case 0xB:
            fine_volume_down(s, c, y);
            gus_set_voice_volume(sound, uint8_t(c), s.channels[c].volume);
            break;
        case 0xC:
            // A cut at or past the row's last tick is refused and leaves the handler alone.
            if (set_cut_point(s, c, y)) s.sequencer.tick_handler[c] = gus_tick_note_cut;
            break;
        case 0xD:
            // The voice waits, stopped where it stands, until the delay point starts it again.
            set_delay_point(s, c, y);
            gus_set_voice_control(sound, uint8_t(c), GUS_STOPPED);
            s.sequencer.tick_handler[c] = gus_tick_note_delay;
            break;
        case 0xE:
            pattern_delay(s, y);
            break;
        default:
            break;
    }
}

// Commands 20..254 aim at note e - 20; a note beyond the frequency table makes the command do
// nothing.
void tone_porta_target(SoundContext& sound, uint16_t c, uint8_t e, uint8_t p) {
    SoundState& s = sound.state;
    // The caller has checked that e is at least the first target command, so this cannot go below
    // 0.
    const uint16_t note = uint16_t(e - FIRST_PORTA_TARGET_COMMAND);
    if (note >= GUS_NOTES) return;
    // The target is kept as a frequency, not a note, so that gus_tone_porta_step can compare it
    // with the current pitch directly.
    s.music[c].porta.target = frequency_of(s, note);
    remember_porta_command(s, c, e, p);
    gus_tone_porta_step(sound, c, porta_speed(s, c, p));
}

}  // namespace

// Writes the frequency of the channel's note plus `offset` to its voice. The offset is not stored,
// so a caller that wants the change to last must put it in fine_offset itself, as fine_slide does.
void gus_write_pitch(SoundContext& sound, uint16_t channel, int16_t offset) {
    gus_set_voice_frequency(sound, uint8_t(channel), uint8_t(sound.state.music[channel].note),
                            offset);
}

void gus_tone_porta_step(SoundContext& sound, uint16_t c, uint8_t speed) {
    SoundState& s = sound.state;
    // STEP_NONE marks a channel without a target, whose pitch is left alone.
    if (s.music[c].porta.target == STEP_NONE) return;
    // Signed values are needed because the offset may be negative when the pitch lies below the
    // note's own frequency.
    const int32_t base = int32_t(frequency_of(s, s.music[c].note));
    const int32_t target = int32_t(s.music[c].porta.target);
    const int32_t current = base + s.music[c].voice.fine_offset;
    if (current < target) {
        // The last step lands exactly on the target. With base 1,000, target 1,010 and speed 4,
        // the offset goes 4, 8, then 10, because 1,008 + 4 would pass the target. The downward
        // case mirrors this.
        s.music[c].voice.fine_offset = int16_t(
            current + speed >= target ? target - base : s.music[c].voice.fine_offset + speed);
    } else if (current > target) {
        s.music[c].voice.fine_offset = int16_t(
            current - speed <= target ? target - base : s.music[c].voice.fine_offset - speed);
    }
    // Written even when the target is already reached, which puts the voice back on its stored
    // pitch.
    gus_write_pitch(sound, c, s.music[c].voice.fine_offset);
}

void gus_apply_effect_command(SoundContext& sound, uint16_t c, uint8_t e, uint8_t p) {
    SoundState& s = sound.state;
    const uint8_t voice = uint8_t(c);
    switch (e) {
        case 0x0:
            if (p != 0) start_arpeggio(s, c, p);
            break;
        case 0x1:
        case 0x2:
            // Portamento acts per tick here; the rate's sign carries the direction.
            s.music[c].pitch_slide = {s.timing.tick_interval, int16_t(e == 0x1 ? p : -p)};
            s.sequencer.tick_handler[c] = gus_tick_porta;
            break;
        case 0x4:
            // A zero digit in p keeps the earlier depth or speed, so 0x00 carries on with the same
            // vibrato.
            set_vibrato_parameters(s, c, p);
            s.sequencer.tick_handler[c] = gus_tick_vibrato;
            break;
        case 0x5:
            // Slides down by the low digit only: p = 0x23 gives a rate of 3.
            start_volume_slide(s, c, low_digit(p));
            s.sequencer.tick_handler[c] = gus_tick_volume_down;
            // One portamento step is made at row time, with the remembered speed because p holds
            // the slide.
            gus_tone_porta_step(sound, c, remembered_porta_speed(s, c));
            break;
        case 0x6:
            // Vibrato depth and speed are left as they were, since p sets only the slide here.
            start_volume_slide(s, c, low_digit(p));
            s.sequencer.tick_handler[c] = gus_tick_vibrato_volume_down;
            break;
        case 0x7:
            set_tremolo_parameters(s, c, p);
            s.sequencer.tick_handler[c] = gus_tick_tremolo;
            break;
        case 0x8:
            gus_set_voice_pan(sound, voice, high_digit(p));
            break;
        case 0x9:
            sample_offset(sound, c, p);
            break;
        case 0xA:
            s.sequencer.tick_handler[c] =
                start_volume_slide_command(s, c, p) ? gus_tick_volume_up : gus_tick_volume_down;
            break;
        case 0xB:
            request_position_jump(s, p);
            break;
        case 0xC:
            // Values above 64 are ignored, and the volume stays as it was.
            if (p <= 64) {
                s.channels[c].volume = p;
                gus_set_voice_volume(sound, voice, p);
            }
            break;
        case 0xD:
            request_pattern_break(s, p);
            break;
        case 0xE:
            extended_command(sound, c, p);
            break;
        case 0xF:
            // The table builder runs only for p of 32 and above; lower values set the speed and
            // use the table as it stands.
            set_speed_or_tempo(sound, p, gus_build_row_length_table);
            break;
        case PORTA_CONTINUE_COMMAND:
            // Keeps the stored target, so it continues a slide that an earlier target command
            // began.
            gus_tone_porta_step(sound, c, porta_speed(s, c, p));
            break;
        default:
            if (e >= FIRST_PORTA_TARGET_COMMAND) tone_porta_target(sound, c, e, p);
            break;  // 3 and 16..19 do nothing
    }
}
