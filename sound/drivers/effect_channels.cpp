#include "sound/drivers/effect_channels.h"

#include "sound/replay/note_steps.h"

void effect_request_scan(SoundContext& sound) {
    SoundState& s = sound.state;
    for (uint16_t slot = 0; slot < EFFECT_CHANNELS; ++slot) {
        EffectRequest& request = s.effect_requests[slot];
        const uint16_t channel = uint16_t(FIRST_EFFECT_CHANNEL + slot);
        if (request.command == EFFECT_PLAY) {
            const uint16_t sample = request.sample;
            const uint16_t note = request.note;
            request.command = 0;
            effect_play(sound, channel, sample, note);
        }
        if (request.command == EFFECT_SET_PITCH) {
            const uint16_t note = request.note;
            request.command = 0;
            effect_set_pitch(sound, channel, note);
        }
    }
}

// The host checks what it asks for: samples 0..63 and notes inside the step table. The step
// comes from the same rule as a note from the pattern, so a note of 60 or more plays at its
// own pitch here too.
void effect_play(SoundContext& sound, uint16_t channel, uint16_t sample, uint16_t note) {
    SoundState& s = sound.state;
    if (s.device_type != DEVICE_SB) return;
    s.instrument[channel] = sample;
    if (sample == 0) return;
    s.volume[channel] = EFFECT_VOLUME;
    s.step[channel] = software_note_step(s, note);
    s.length[channel] = s.sample_length[sample];
    s.loop_start[channel] = s.sample_loop_start[sample];
    s.loop_length[channel] = s.sample_loop_length[sample];
    s.position[channel] = 0;
    s.fraction[channel] = 0;
}

void effect_set_pitch(SoundContext& sound, uint16_t channel, uint16_t note) {
    SoundState& s = sound.state;
    if (s.device_type != DEVICE_SB) return;
    s.step[channel] = software_note_step(s, note);
}
