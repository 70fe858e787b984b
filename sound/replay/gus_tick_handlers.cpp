#include "sound/replay/gus_tick_handlers.h"

#include <cstdlib>

#include "sound/drivers/gus_voice.h"
#include "sound/replay/gus_effects.h"
#include "sound/replay/tick_pacing.h"

namespace {

constexpr int16_t PORTA_UP_LIMIT = 10'000;

void volume_slide(SoundContext& sound, uint16_t c, bool up) {
    SoundState& s = sound.state;
    const uint16_t before = s.channels[c].volume;
    volume_slide_tick(s, c, up);
    if (s.channels[c].volume != before)
        gus_set_voice_volume(sound, uint8_t(c), s.channels[c].volume);
}

}  // namespace

void gus_tick_volume_up(SoundContext& sound, uint16_t c) {
    volume_slide(sound, c, true);
}
void gus_tick_volume_down(SoundContext& sound, uint16_t c) {
    volume_slide(sound, c, false);
}

void gus_tick_arpeggio(SoundContext& sound, uint16_t c) {
    SoundState& s = sound.state;
    const int phase = arpeggio_tick(s, c);
    if (phase == NO_ARPEGGIO_CHANGE) return;
    gus_set_voice_frequency(sound, uint8_t(c), uint8_t(s.music[c].arpeggio.values[size_t(phase)]),
                            s.music[c].voice.fine_offset);
}

// The offset is computed afresh at every step from the waveform entry; it does not add up.
// The last interrupt of the row takes it away again.
void gus_tick_vibrato(SoundContext& sound, uint16_t c) {
    SoundState& s = sound.state;
    if (s.timing.row_countdown == 0) {
        s.music[c].voice.vibrato_offset = 0;
        gus_write_pitch(sound, c, s.music[c].voice.fine_offset);
        return;
    }
    if (!vibrato_step_due(s, c)) return;
    const int w = vibrato_wave_entry(s, c);
    const int v = std::abs(w) * s.music[c].vibrato.depth * 16 / 10'000;
    s.music[c].voice.vibrato_offset = int16_t(10 * (w < 0 ? -v : v));
    gus_write_pitch(sound, c,
                    int16_t(s.music[c].voice.fine_offset + s.music[c].voice.vibrato_offset));
}

void gus_tick_vibrato_volume_down(SoundContext& sound, uint16_t c) {
    gus_tick_vibrato(sound, c);
    if (sound.state.music[c].vibrato.interval != VIBRATO_NEVER_SET) gus_tick_volume_down(sound, c);
}

void gus_tick_tremolo(SoundContext& sound, uint16_t c) {
    SoundState& s = sound.state;
    if (tremolo_tick(s, c)) gus_set_voice_volume(sound, uint8_t(c), s.channels[c].volume);
}

// An upward slide stops adding once the offset is above 10,000; the register write keeps the
// frequency in range either way.
void gus_tick_porta(SoundContext& sound, uint16_t c) {
    SoundState& s = sound.state;
    PitchSlide& slide = s.music[c].pitch_slide;
    if (--slide.countdown != 0) return;
    slide.countdown = s.timing.tick_interval;
    const int step = 3 * slide.rate / 2;  // truncated toward zero
    if (step < 0 || s.music[c].voice.fine_offset <= PORTA_UP_LIMIT) {
        s.music[c].voice.fine_offset = int16_t(s.music[c].voice.fine_offset + step);
    }
    gus_write_pitch(sound, c, s.music[c].voice.fine_offset);
}

void gus_tick_note_cut(SoundContext& sound, uint16_t c) {
    if (at_point(sound.state, sound.state.music[c].moments.cut_point)) {
        gus_set_voice_control(sound, uint8_t(c), GUS_STOPPED);
    }
}

void gus_tick_note_delay(SoundContext& sound, uint16_t c) {
    SoundState& s = sound.state;
    if (at_point(s, s.music[c].moments.delay_point)) {
        gus_set_voice_control(sound, uint8_t(c), uint8_t(s.music[c].voice_control));
    }
}

// Back to the start of the channel's sample; the voice keeps its control value, so a voice
// that has finished a one-shot sample stays stopped.
void gus_tick_retrigger(SoundContext& sound, uint16_t c) {
    SoundState& s = sound.state;
    if (!at_point(s, s.music[c].moments.retrigger_point)) return;
    const uint16_t sample = s.channels[c].instrument;
    gus_set_voice_addresses(sound, uint8_t(c), s.gus_samples.start[sample],
                            s.gus_samples.loop_start[sample], gus_voice_end(s, sample));
}
