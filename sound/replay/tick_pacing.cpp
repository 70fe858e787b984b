/*
 * Steps the vibrato and tremolo positions through their waveforms, one step each time a channel's
 * countdown runs out and is reloaded from its interval.
 */
#include "sound/replay/tick_pacing.h"

bool vibrato_step_due(SoundState& s, uint16_t channel) {
    Vibrato& vibrato = s.music[channel].vibrato;
    if (--vibrato.countdown != 0) return false;
    vibrato.countdown = vibrato.interval;
    // Positions stay even, or the test for 256 would miss: 254 wraps to 0, and halving gives
    // entries 0 to 127.
    vibrato.position = uint16_t(vibrato.position + 2 == 256 ? 0 : vibrato.position + 2);
    return true;
}

int16_t vibrato_wave_entry(const SoundState& s, uint16_t channel) {
    const Waveform& wave = *s.sequencer.vibrato_waveform;
    return wave[(s.music[channel].vibrato.position / 2) % wave.size()];
}

bool tremolo_step(SoundState& s, uint16_t channel) {
    Tremolo& tremolo = s.music[channel].tremolo;
    if (--tremolo.countdown != 0) return false;
    tremolo.countdown = tremolo.interval;
    tremolo.position = uint16_t(tremolo.position + 2 == 128 ? 0 : tremolo.position + 2);
    const Waveform& wave = *s.sequencer.tremolo_waveform;
    const int w = wave[(tremolo.position / 2) % wave.size()];
    // The change adds to the stored volume, so steps accumulate. An entry of -64 at depth 8 takes
    // off 4, and a volume of 3 stops at 0.
    const int change = (w < 0 ? -w : w) * tremolo.depth / 128;
    uint16_t& volume = s.channels[channel].volume;
    if (w < 0) {
        volume = uint16_t(volume > change ? volume - change : 0);
    } else {
        volume = uint16_t(volume + change > MAX_VOLUME ? MAX_VOLUME : volume + change);
    }
    return true;
}
