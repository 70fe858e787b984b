/*
 * Carries a row's effects from one timer interrupt to the next. A countdown in the channel's
 * record, or the shared row_countdown, decides whether the interrupt changes anything, and the
 * back end then applies the change to its voice. The handlers keep no state of their own, so the
 * counters they use must be set before their first interrupt.
 */
#include "sound/replay/tick_handlers.h"

#include "sound/replay/gus_voices.h"
#include "sound/replay/mixer_voices.h"
#include "sound/replay/tick_pacing.h"

template <typename Voices>
void volume_up_tick(SoundContext& sound, uint16_t c) {
    // The slide has already changed the channel's volume when it returns true; at 64 it returns
    // false and the voice is left alone.
    if (volume_slide_tick(sound.state, c, true)) Voices::set_volume(sound, c);
}

template <typename Voices>
void volume_down_tick(SoundContext& sound, uint16_t c) {
    if (volume_slide_tick(sound.state, c, false)) Voices::set_volume(sound, c);
}

template <typename Voices>
void arpeggio_tick(SoundContext& sound, uint16_t c) {
    SoundState& s = sound.state;
    const int phase = arpeggio_phase_tick(s, c);
    // NO_ARPEGGIO_CHANGE is -1 and must be caught before the cast, which would turn it into a huge
    // index.
    if (phase != NO_ARPEGGIO_CHANGE)
        Voices::play_arpeggio(sound, c, s.music[c].arpeggio.values[size_t(phase)]);
}

// The last interrupts of the row give the note its own pitch back, so the next row starts
// from it.
template <typename Voices>
void vibrato_tick(SoundContext& sound, uint16_t c) {
    SoundState& s = sound.state;
    // With a rest of 2 this holds at countdowns 1 and 0, with 1 only at 0. The vibrato's own
    // countdown stands still meanwhile.
    if (s.timing.row_countdown < Voices::rules.vibrato_rest_interrupts) {
        Voices::vibrato_rest(sound, c);
        return;
    }
    // The due test moves the position, so the wave entry has to be read after it.
    if (vibrato_step_due(s, c)) Voices::vibrato_step(sound, c, vibrato_wave_entry(s, c));
}

template <typename Voices>
void vibrato_volume_down_tick(SoundContext& sound, uint16_t c) {
    vibrato_tick<Voices>(sound, c);
    // The rest at the row's end leaves only vibrato_tick, so the slide still runs on those
    // interrupts.
    if (sound.state.music[c].vibrato.interval != VIBRATO_NEVER_SET)
        volume_down_tick<Voices>(sound, c);
}

template <typename Voices>
void tremolo_tick(SoundContext& sound, uint16_t c) {
    if (tremolo_step(sound.state, c)) Voices::set_volume(sound, c);
}

// The pitch moves once at the end of every tick, `speed` times in a full row.
template <typename Voices>
void portamento_tick(SoundContext& sound, uint16_t c) {
    PitchSlide& slide = sound.state.music[c].pitch_slide;
    // The countdown must start at 1 or more: the 16-bit field would wrap from 0 to 65535 and hold
    // the slide back.
    if (--slide.countdown != 0) return;
    slide.countdown = sound.state.timing.tick_interval;
    Voices::slide_pitch(sound, c, slide.rate);
}

template <typename Voices>
void note_cut_tick(SoundContext& sound, uint16_t c) {
    // Tested for equality, so a cut point that row_countdown never takes during the row cuts
    // nothing.
    if (at_point(sound.state, sound.state.music[c].moments.cut_point)) Voices::cut_note(sound, c);
}

// Lets the note that the row prepared start sounding.
template <typename Voices>
void note_delay_tick(SoundContext& sound, uint16_t c) {
    if (at_point(sound.state, sound.state.music[c].moments.delay_point))
        Voices::release_note(sound, c);
}

// Once in the row.
template <typename Voices>
void retrigger_tick(SoundContext& sound, uint16_t c) {
    if (at_point(sound.state, sound.state.music[c].moments.retrigger_point))
        Voices::retrigger(sound, c);
}

// portamento_tick is left out because only GUS_RULES slides per tick.
#define INSTANTIATE(Voices)                                                  \
    template void volume_up_tick<Voices>(SoundContext&, uint16_t);           \
    template void volume_down_tick<Voices>(SoundContext&, uint16_t);         \
    template void arpeggio_tick<Voices>(SoundContext&, uint16_t);            \
    template void vibrato_tick<Voices>(SoundContext&, uint16_t);             \
    template void vibrato_volume_down_tick<Voices>(SoundContext&, uint16_t); \
    template void tremolo_tick<Voices>(SoundContext&, uint16_t);             \
    template void note_cut_tick<Voices>(SoundContext&, uint16_t);            \
    template void note_delay_tick<Voices>(SoundContext&, uint16_t);          \
    template void retrigger_tick<Voices>(SoundContext&, uint16_t);
INSTANTIATE(MixerVoices)
INSTANTIATE(GusVoices)
template void portamento_tick<GusVoices>(SoundContext&, uint16_t);
