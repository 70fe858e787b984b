#include "sound/replay/tick_pacing.h"

bool vibrato_step_due(SoundState& s, uint16_t channel) {
    if (--s.vibrato_countdown[channel] != 0) return false;
    s.vibrato_countdown[channel] = s.vibrato_interval[channel];
    uint16_t& position = s.vibrato_position[channel];
    position = uint16_t(position + 2 == 256 ? 0 : position + 2);
    return true;
}

int16_t vibrato_wave_entry(const SoundState& s, uint16_t channel) {
    const Waveform& wave = *s.vibrato_waveform;
    return wave[(s.vibrato_position[channel] / 2) % wave.size()];
}

bool tremolo_tick(SoundState& s, uint16_t channel) {
    if (--s.tremolo_countdown[channel] != 0) return false;
    s.tremolo_countdown[channel] = s.tremolo_interval[channel];
    uint16_t& position = s.tremolo_position[channel];
    position = uint16_t(position + 2 == 128 ? 0 : position + 2);
    const Waveform& wave = *s.tremolo_waveform;
    const int w = wave[(position / 2) % wave.size()];
    const int change = (w < 0 ? -w : w) * s.tremolo_depth[channel] / 128;
    const int volume = s.volume[channel];
    if (w < 0) {
        s.volume[channel] = uint16_t(volume > change ? volume - change : 0);
    } else {
        s.volume[channel] = uint16_t(volume + change > MAX_VOLUME ? MAX_VOLUME : volume + change);
    }
    return true;
}
