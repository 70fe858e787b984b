/*
 * Carries out one channel's effect command at row time, with a single decoder compiled for each
 * voice back end. Immediate effects change the state and then the voice; effects that run through
 * the row set their parameters and install a tick handler. Each channel has one handler slot, so
 * installing a handler replaces the one before it. Command E is split again by its high digit in
 * apply_extended_command, and differences between the back ends are settled at compile time by
 * Voices::rules or by the Voices functions.
 */
#include "sound/replay/effects.h"

#include "format/effect_commands.h"
#include "sound/replay/effect_parameters.h"
#include "sound/replay/gus_voices.h"
#include "sound/replay/mixer_voices.h"
#include "sound/replay/tick_handlers.h"
#include "sound/replay/tone_portamento.h"

namespace {

constexpr int FINE_SLIDE_UNITS = 3;  // frequency units per step of E1y and E2y

// The digits raise the pitch by that many semitones: a lower index is a higher note.
template <typename Voices>
void start_arpeggio(SoundState& s, uint16_t c, uint8_t p) {
    const uint16_t note = s.music[c].note;
    const auto raised = [note](uint8_t semitones) {
        // Note 20 with p = 0x47 gives phases at notes 20, 16 and 13. The clamp keeps the unsigned
        // index from wrapping: note 2 raised by 5 gives 0.
        return uint16_t(note > semitones ? note - semitones : 0);
    };
    s.music[c].arpeggio.values = {Voices::arpeggio_pitch(s, note),
                                  Voices::arpeggio_pitch(s, raised(high_digit(p))),
                                  Voices::arpeggio_pitch(s, raised(low_digit(p)))};
    start_arpeggio_timing(s, c);
    s.sequencer.tick_handler[c] = arpeggio_tick<Voices>;
}

template <typename Voices>
void portamento(SoundContext& sound, uint16_t c, uint8_t e, uint8_t p) {
    const bool up = e == COMMAND_PORTAMENTO_UP;
    // The branch not chosen is never instantiated, so a back end that slides per tick needs no
    // portamento function of its own.
    if constexpr (Voices::rules.portamento_per_tick) {
        SoundState& s = sound.state;
        // The sign carries the direction, so one handler serves both commands: command 2 with p =
        // 5 stores -5. The countdown starts with a whole tick.
        s.music[c].pitch_slide = {s.timing.tick_interval, int16_t(up ? p : -p)};
        s.sequencer.tick_handler[c] = portamento_tick<Voices>;
    } else {
        Voices::portamento(sound, c, up, p);
    }
}

// A target note past the path's table makes the whole command do nothing.
template <typename Voices>
void tone_porta_to_note(SoundContext& sound, uint16_t c, uint8_t e, uint8_t p) {
    SoundState& s = sound.state;
    const uint16_t note = porta_target_note(e);
    // Leaves before anything is stored, so an earlier target and remembered command survive.
    if (note >= Voices::rules.notes) return;
    s.music[c].porta.target = Voices::note_pitch(s, note);
    remember_porta_command(s, c, e, p);
    tone_porta_toward_target<Voices>(sound, c, porta_speed(s, c, p));
}

template <typename Voices>
void apply_extended_command(SoundContext& sound, uint16_t c, uint8_t x, uint8_t y) {
    SoundState& s = sound.state;
    MusicChannel& music = s.music[c];
    // A reference into the state, so assigning to it installs the handler.
    TickHandler& handler = s.sequencer.tick_handler[c];
    switch (x) {
        case EXTENDED_FINE_SLIDE_UP:
        case EXTENDED_FINE_SLIDE_DOWN:
            // For a back end without fine slides, E1y and E2y do nothing. Otherwise E14 moves the
            // pitch by 12 units and E24 by -12.
            if constexpr (Voices::rules.fine_slides) {
                const int units = FINE_SLIDE_UNITS * y;
                Voices::fine_slide(sound, c, x == EXTENDED_FINE_SLIDE_UP ? units : -units);
            }
            break;
        case EXTENDED_VIBRATO_WAVEFORM:
            // The chosen waveform is shared by all channels, while the position that starts again
            // belongs to this channel alone.
            select_waveform(s.sequencer.vibrato_waveform, music.vibrato.position, y);
            break;
        case EXTENDED_PATTERN_LOOP:
            pattern_loop(s, y);
            break;
        case EXTENDED_TREMOLO_WAVEFORM:
            select_waveform(s.sequencer.tremolo_waveform, music.tremolo.position, y);
            break;
        case EXTENDED_RETRIGGER:
            // When the point is refused, the handler already in the slot stays.
            if (set_retrigger_point(s, c, y)) handler = retrigger_tick<Voices>;
            break;
        case EXTENDED_FINE_VOLUME_UP:
            fine_volume_up(s, c, y);
            // fine_volume_up changes only the stored volume, so the voice has to be told
            // separately.
            Voices::set_volume(sound, c);
            break;
        case EXTENDED_FINE_VOLUME_DOWN:
            fine_volume_down(s, c, y);
            Voices::set_volume(sound, c);
            break;
        case EXTENDED_NOTE_CUT:
            if (set_cut_point(s, c, y)) handler = note_cut_tick<Voices>;
            break;
        case EXTENDED_NOTE_DELAY:
            // The note prepared by this row's cell stays silent until the delay point.
            set_delay_point(s, c, y);
            Voices::hold_note(sound, c);
            handler = note_delay_tick<Voices>;
            break;
        case EXTENDED_PATTERN_DELAY:
            pattern_delay(s, y);
            break;
        default:
            break;  // E0, E3, E5, E8 and EF do nothing
    }
}

}  // namespace

template <typename Voices>
void apply_effect(SoundContext& sound, uint16_t c, uint8_t e, uint8_t p) {
    SoundState& s = sound.state;
    // Cases that do not assign this leave whatever handler the channel already has.
    TickHandler& handler = s.sequencer.tick_handler[c];
    switch (e) {
        case COMMAND_ARPEGGIO:
            // Command 0 with parameter 0 is an empty effect, not an arpeggio.
            if (p != 0) start_arpeggio<Voices>(s, c, p);
            break;
        case COMMAND_PORTAMENTO_UP:
        case COMMAND_PORTAMENTO_DOWN:
            portamento<Voices>(sound, c, e, p);
            break;
        case COMMAND_VIBRATO:
            set_vibrato_parameters(s, c, p);
            Voices::start_vibrato(s, c);
            handler = vibrato_tick<Voices>;
            break;
        case COMMAND_TONE_PORTA_VOLUME_SLIDE:
            // The slide goes down only. The rule decides whether the high digit counts: p = 0x23
            // gives a rate of 3 with it and 35 without it.
            start_volume_slide(s, c, Voices::rules.tone_porta_slide_low_digit ? low_digit(p) : p);
            handler = volume_down_tick<Voices>;
            // The parameter belongs to the volume slide here, so the portamento takes its speed
            // from the remembered command.
            tone_porta_toward_target<Voices>(sound, c, remembered_porta_speed(s, c));
            break;
        case COMMAND_VIBRATO_VOLUME_SLIDE:
            // Only the slide is set; vibrato depth and speed stay as an earlier command 4 left
            // them.
            start_volume_slide(s, c, low_digit(p));
            handler = vibrato_volume_down_tick<Voices>;
            break;
        case COMMAND_TREMOLO:
            set_tremolo_parameters(s, c, p);
            handler = tremolo_tick<Voices>;
            break;
        case COMMAND_SET_PAN:
            Voices::set_pan(sound, c, high_digit(p));
            break;
        case COMMAND_SAMPLE_OFFSET:
            Voices::sample_offset(sound, c, p);
            break;
        case COMMAND_VOLUME_SLIDE:
            // The call stores the rate and countdown before its result picks the handler.
            handler = start_volume_slide_command(s, c, p) ? volume_up_tick<Voices>
                                                          : volume_down_tick<Voices>;
            break;
        case COMMAND_POSITION_JUMP:
            request_position_jump(s, p);
            break;
        case COMMAND_SET_VOLUME:
            // A volume above the maximum is ignored, not clamped.
            if (p <= MAX_VOLUME) {
                s.channels[c].volume = p;
                Voices::set_volume(sound, c);
            }
            break;
        case COMMAND_PATTERN_BREAK:
            request_pattern_break(s, p);
            break;
        case COMMAND_EXTENDED:
            apply_extended_command<Voices>(sound, c, high_digit(p), low_digit(p));
            break;
        case COMMAND_SPEED_OR_TEMPO:
            // The row length builder is called only for tempo values, 32 and above.
            set_speed_or_tempo(sound, p, Voices::build_row_lengths);
            break;
        case COMMAND_PORTA_CONTINUE:
            // Moves toward the target already stored and sets no new one.
            tone_porta_toward_target<Voices>(sound, c, porta_speed(s, c, p));
            break;
        default:
            // 3 and 16..19 do nothing; 20..254 name a target note.
            if (is_porta_target_command(e)) tone_porta_to_note<Voices>(sound, c, e, p);
            break;
    }
}

// The header only declares the template, so every back end that uses it needs an instantiation
// here.
template void apply_effect<MixerVoices>(SoundContext&, uint16_t, uint8_t, uint8_t);
template void apply_effect<GusVoices>(SoundContext&, uint16_t, uint8_t, uint8_t);
