#include "sound/replay/effects.h"

#include "sound/replay/effect_parameters.h"
#include "sound/replay/note_steps.h"
#include "sound/replay/song_timing.h"
#include "sound/replay/tick_handlers.h"
#include "sound/replay/tone_portamento.h"

namespace {

constexpr uint32_t STEP_LIMIT = 0x1FFFF;
constexpr uint32_t LOWEST_STEP_AFTER_SLIDE = 80;

// The digits raise the pitch by that many semitones: a lower index is a higher note.
void start_arpeggio(SoundState& s, uint16_t channel, uint8_t parameter) {
    const uint16_t note = s.music[channel].note;
    const auto raised = [note](uint8_t semitones) {
        return uint16_t(note > semitones ? note - semitones : 0);
    };
    s.music[channel].arpeggio.values = {software_note_step(s, note),
                                        software_note_step(s, raised(high_digit(parameter))),
                                        software_note_step(s, raised(low_digit(parameter)))};
    start_arpeggio_timing(s, channel);
    s.sequencer.tick_handler[channel] = tick_arpeggio;
}

// A step that climbs to 0xFFFF or beyond stays silent until the next note; one far beyond
// keeps its old value.
void portamento_up(SoundState& s, uint16_t channel, uint8_t parameter) {
    const uint32_t raised = s.channels[channel].step + 8u * parameter;
    if (raised < STEP_SILENT) {
        s.channels[channel].step = raised;
    } else if (raised <= STEP_LIMIT) {
        s.channels[channel].step = STEP_SILENT;
    }
}

void portamento_down(SoundState& s, uint16_t channel, uint8_t parameter) {
    const uint32_t distance = 8u * parameter;
    s.channels[channel].step = s.channels[channel].step < distance
                                   ? LOWEST_STEP_AFTER_SLIDE
                                   : s.channels[channel].step - distance;
}

// An offset past the sample, or past the end of its loop, silences the channel instead of
// reading outside the sample.
void sample_offset(SoundState& s, uint16_t channel, uint8_t parameter) {
    const uint32_t offset = uint32_t(parameter) << 8;
    const uint32_t loop_end =
        uint32_t(s.channels[channel].loop_start) + s.channels[channel].loop_length;
    if (offset > s.channels[channel].length ||
        (s.channels[channel].loop_length != 0 && offset > loop_end)) {
        s.channels[channel].instrument = 0;
    } else {
        s.channels[channel].position = uint16_t(offset);
    }
}

// A target note past the table makes the whole command do nothing.
void tone_porta_to_note(SoundState& s, uint16_t channel, uint8_t command, uint8_t parameter) {
    const uint16_t note = uint16_t(command - FIRST_PORTA_TARGET_COMMAND);
    if (note >= NOTE_STEPS) return;
    s.music[channel].porta.target = software_note_step(s, note);
    remember_porta_command(s, channel, command, parameter);
    tone_porta_step(s, channel, porta_speed(s, channel, parameter));
}

void apply_extended_command(SoundState& s, uint16_t channel, uint8_t x, uint8_t y) {
    switch (x) {
        case 4:
            select_waveform(s.sequencer.vibrato_waveform, s.music[channel].vibrato.position, y);
            break;
        case 6:
            pattern_loop(s, y);
            break;
        case 7:
            select_waveform(s.sequencer.tremolo_waveform, s.music[channel].tremolo.position, y);
            break;
        case 9:
            if (set_retrigger_point(s, channel, y))
                s.sequencer.tick_handler[channel] = tick_retrigger;
            break;
        case 10:
            fine_volume_up(s, channel, y);
            break;
        case 11:
            fine_volume_down(s, channel, y);
            break;
        case 12:
            if (set_cut_point(s, channel, y)) s.sequencer.tick_handler[channel] = tick_note_cut;
            break;
        case 13:
            // The note prepared by this row's cell stays silent until the delay point.
            set_delay_point(s, channel, y);
            s.music[channel].moments.delayed_instrument = s.channels[channel].instrument;
            s.channels[channel].instrument = 0;
            s.sequencer.tick_handler[channel] = tick_note_delay;
            break;
        case 14:
            pattern_delay(s, y);
            break;
        default:
            break;  // E0, E1, E2, E3, E5, E8 and EF do nothing on this path
    }
}

}  // namespace

void apply_effect_command(SoundContext& sound, uint16_t channel, uint8_t command,
                          uint8_t parameter) {
    SoundState& s = sound.state;
    switch (command) {
        case 0:
            if (parameter != 0) start_arpeggio(s, channel, parameter);
            break;
        case 1:
            portamento_up(s, channel, parameter);
            break;
        case 2:
            portamento_down(s, channel, parameter);
            break;
        case 4:
            set_vibrato_parameters(s, channel, parameter);
            s.music[channel].vibrato.base = s.channels[channel].step;
            s.sequencer.tick_handler[channel] = tick_vibrato;
            break;
        case 5:
            start_volume_slide(s, channel, parameter);
            s.sequencer.tick_handler[channel] = tick_volume_down;
            tone_porta_step(s, channel, remembered_porta_speed(s, channel));
            break;
        case 6:
            start_volume_slide(s, channel, low_digit(parameter));
            s.sequencer.tick_handler[channel] = tick_vibrato_volume_down;
            break;
        case 7:
            set_tremolo_parameters(s, channel, parameter);
            s.sequencer.tick_handler[channel] = tick_tremolo;
            break;
        case 9:
            sample_offset(s, channel, parameter);
            break;
        case 10:
            s.sequencer.tick_handler[channel] = start_volume_slide_command(s, channel, parameter)
                                                    ? tick_volume_up
                                                    : tick_volume_down;
            break;
        case 11:
            request_position_jump(s, parameter);
            break;
        case 12:
            if (parameter <= 64) s.channels[channel].volume = parameter;
            break;
        case 13:
            request_pattern_break(s, parameter);
            break;
        case 14:
            apply_extended_command(s, channel, high_digit(parameter), low_digit(parameter));
            break;
        case 15:
            set_speed_or_tempo(sound, parameter, build_row_length_table);
            break;
        case PORTA_CONTINUE_COMMAND:
            tone_porta_step(s, channel, porta_speed(s, channel, parameter));
            break;
        default:
            // 3, 8 and 16..19 do nothing; 20..254 name a target note.
            if (command >= FIRST_PORTA_TARGET_COMMAND)
                tone_porta_to_note(s, channel, command, parameter);
            break;
    }
}
