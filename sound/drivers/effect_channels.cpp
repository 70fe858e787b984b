/*
 * Carries sound effects from the request slots a host fills to the mixer channels or GF1 voices
 * that play them. request_effect checks a request and stores it; effect_request_scan later takes
 * it and calls effect_play or effect_set_pitch, which choose the path by device_type and do
 * nothing for other devices. The slot's command word passes ownership between the two sides:
 * nonzero leaves the slot to the scan, 0 gives it back to the host.
 */
#include "sound/drivers/effect_channels.h"

#include "sound/hardware/gus_voice.h"
#include "sound/replay/note_steps.h"
#include "sound/replay/play_row.h"

void effect_request_scan(SoundContext& sound) {
    SoundState& s = sound.state;
    for (uint16_t slot = 0; slot < EFFECT_CHANNELS; ++slot) {
        EffectRequest& request = s.effect_requests[slot];
        const uint16_t channel = uint16_t(FIRST_EFFECT_CHANNEL + slot);
        if (request.command == EFFECT_PLAY) {
            // Sample and note are copied out before the command is cleared, since a host may
            // overwrite them from then on.
            const uint16_t sample = request.sample;
            const uint16_t note = request.note;
            request.command = 0;
            effect_play(sound, channel, sample, note);
        }
        // The command is read afresh: after a play it is 0 here unless the slot was refilled, so
        // one request never runs both actions.
        if (request.command == EFFECT_SET_PITCH) {
            const uint16_t note = request.note;
            request.command = 0;
            effect_set_pitch(sound, channel, note);
        }
    }
}

namespace {

// The whole 32-bit entry, as a note of the pattern takes it.
void play_software(SoundState& s, uint16_t c, uint16_t sample, uint16_t note) {
    s.channels[c].instrument = sample;
    if (sample == 0) return;  // silent from this interrupt on; the rest stays
    s.channels[c].volume = EFFECT_VOLUME;
    // mix_one counts the step in 1/256 of a byte: 384 moves the read position on by 1.5 bytes an
    // interrupt.
    s.channels[c].step = s.note_step_table[note];
    start_channel_sample(s, c, sample);
}

// The card's note-start order: silent and stopped while the voice is set up, then started
// and given its volume on the effect level. Sample 0 leaves the voice stopped.
void play_gus(SoundContext& sound, uint8_t v, uint16_t sample, uint16_t note) {
    SoundState& s = sound.state;
    gus_set_voice_pan(sound, v, s.voice_pan[v]);
    gus_set_voice_volume(sound, v, 0);
    gus_set_voice_control(sound, v, GUS_STOPPED);
    gus_set_voice_frequency(sound, v, uint8_t(note), 0);
    gus_set_voice_addresses(sound, v, s.gus_samples.start[sample], s.gus_samples.loop_start[sample],
                            gus_voice_end(s, sample));
    const uint8_t control = sample == 0                          ? GUS_STOPPED
                            : s.samples.loop_length[sample] != 0 ? GUS_PLAY_LOOPING
                                                                 : GUS_PLAY_ONCE;
    gus_set_voice_control(sound, v, control);
    gus_set_effect_voice_volume(sound, v, EFFECT_VOLUME);
}

}  // namespace

void effect_play(SoundContext& sound, uint16_t channel, uint16_t sample, uint16_t note) {
    SoundState& s = sound.state;
    if (s.device_type == DEVICE_SB) play_software(s, channel, sample, note);
    if (s.device_type == DEVICE_GUS) play_gus(sound, uint8_t(channel), sample, note);
}

void effect_set_pitch(SoundContext& sound, uint16_t channel, uint16_t note) {
    SoundState& s = sound.state;
    if (s.device_type == DEVICE_SB) s.channels[channel].step = s.note_step_table[note];
    if (s.device_type == DEVICE_GUS) {
        const uint8_t v = uint8_t(channel);
        gus_set_voice_pan(sound, v, s.voice_pan[v]);
        gus_set_voice_frequency(sound, v, uint8_t(note), 0);
    }
}

bool request_effect(SoundState& state, uint16_t slot, uint16_t sample, uint16_t note,
                    uint16_t command) {
    // The limit follows the table the note will index; play_software and effect_set_pitch read
    // note_step_table without a check of their own.
    const uint16_t notes = state.device_type == DEVICE_GUS ? GUS_NOTES : CONVERTED_NOTES;
    if (slot >= EFFECT_CHANNELS || sample >= SAMPLE_SLOTS || note >= notes) return false;
    if (command != EFFECT_PLAY && command != EFFECT_SET_PITCH) return false;
    EffectRequest& request = state.effect_requests[slot];
    // A pending request is refused, so its sample and note cannot change before the scan has read
    // them.
    if (request.command != 0) return false;
    request.sample = sample;
    request.note = note;
    request.command = command;  // last: the handler acts once it sees the command
    return true;
}
