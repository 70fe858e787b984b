#include "sound/replay/tick_pacing.h"

bool vibrato_step_due(SoundState& s, uint16_t channel) {
    if (--s.music[channel].vibrato.countdown != 0) return false;
    s.music[channel].vibrato.countdown = s.music[channel].vibrato.interval;
    uint16_t& position = s.music[channel].vibrato.position;
    position = uint16_t(position + 2 == 256 ? 0 : position + 2);
    return true;
}

int16_t vibrato_wave_entry(const SoundState& s, uint16_t channel) {
    const Waveform& wave = *s.sequencer.vibrato_waveform;
    return wave[(s.music[channel].vibrato.position / 2) % wave.size()];
}

bool tremolo_tick(SoundState& s, uint16_t channel) {
    if (--s.music[channel].tremolo.countdown != 0) return false;
    s.music[channel].tremolo.countdown = s.music[channel].tremolo.interval;
    uint16_t& position = s.music[channel].tremolo.position;
    position = uint16_t(position + 2 == 128 ? 0 : position + 2);
    const Waveform& wave = *s.sequencer.tremolo_waveform;
    const int w = wave[(position / 2) % wave.size()];
    const int change = (w < 0 ? -w : w) * s.music[channel].tremolo.depth / 128;
    const int volume = s.channels[channel].volume;
    if (w < 0) {
        s.channels[channel].volume = uint16_t(volume > change ? volume - change : 0);
    } else {
        s.channels[channel].volume =
            uint16_t(volume + change > MAX_VOLUME ? MAX_VOLUME : volume + change);
    }
    return true;
}
