#include "sound/replay/tick_handlers.h"

#include "sound/replay/tick_pacing.h"

namespace {

// The falling half of the wave bends the pitch twice as far as the rising half.
int32_t vibrato_delta(int16_t wave, uint16_t depth) {
    if (wave < 0) return -int32_t(uint32_t(-wave) * depth * 32 / 10'000);
    return int32_t(uint32_t(wave) * depth * 16 / 10'000);
}

}  // namespace

void tick_volume_up(SoundContext& sound, uint16_t channel) {
    volume_slide_tick(sound.state, channel, true);
}

void tick_volume_down(SoundContext& sound, uint16_t channel) {
    volume_slide_tick(sound.state, channel, false);
}

void tick_arpeggio(SoundContext& sound, uint16_t channel) {
    SoundState& s = sound.state;
    const int phase = arpeggio_tick(s, channel);
    if (phase != NO_ARPEGGIO_CHANGE)
        s.channels[channel].step = s.music[channel].arpeggio.values[phase];
}

// The vibrato accumulates onto the step and puts the base back for the row's last two
// interrupts, so the next row starts from the note's own pitch.
void tick_vibrato(SoundContext& sound, uint16_t channel) {
    SoundState& s = sound.state;
    if (s.timing.row_countdown <= 1) {
        s.channels[channel].step = s.music[channel].vibrato.base;
        return;
    }
    if (!vibrato_step_due(s, channel)) return;
    const int32_t delta =
        vibrato_delta(vibrato_wave_entry(s, channel), s.music[channel].vibrato.depth);
    const uint32_t bent = s.channels[channel].step + uint32_t(delta);
    if ((bent & 0x8000'0000u) == 0) s.channels[channel].step = bent;
}

void tick_vibrato_volume_down(SoundContext& sound, uint16_t channel) {
    tick_vibrato(sound, channel);
    if (sound.state.music[channel].vibrato.interval != VIBRATO_NEVER_SET)
        tick_volume_down(sound, channel);
}

void tick_tremolo(SoundContext& sound, uint16_t channel) {
    tremolo_tick(sound.state, channel);
}

void tick_note_cut(SoundContext& sound, uint16_t channel) {
    SoundState& s = sound.state;
    if (at_point(s, s.music[channel].moments.cut_point)) s.channels[channel].volume = 0;
}

// Lets the note that the row prepared (position 0) start sounding.
void tick_note_delay(SoundContext& sound, uint16_t channel) {
    SoundState& s = sound.state;
    if (at_point(s, s.music[channel].moments.delay_point))
        s.channels[channel].instrument = s.music[channel].moments.delayed_instrument;
}

// Once in the row; the fraction is left as it is.
void tick_retrigger(SoundContext& sound, uint16_t channel) {
    SoundState& s = sound.state;
    if (at_point(s, s.music[channel].moments.retrigger_point)) s.channels[channel].position = 0;
}
