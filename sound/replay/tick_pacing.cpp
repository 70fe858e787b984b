#include "sound/replay/tick_pacing.h"

namespace {
constexpr uint16_t MAX_VOLUME = 64;
}  // namespace

bool volume_slide_tick(SoundState& s, uint16_t channel, bool up) {
    const auto left = int16_t(s.slide_countdown[channel] - s.slide_rate[channel]);
    if (left >= 0) {
        s.slide_countdown[channel] = uint16_t(left);
        return false;
    }
    s.slide_countdown[channel] = s.tick_interval;
    uint16_t& volume = s.volume[channel];
    if (up && volume < MAX_VOLUME) ++volume;
    if (!up && volume > 0) --volume;
    return true;
}

int arpeggio_tick(SoundState& s, uint16_t channel) {
    if (--s.arpeggio_end[channel] == 0) {
        s.arpeggio_end[channel] = 1;  // and so again on the row's last interrupt
        return 0;
    }
    if (++s.arpeggio_tick_counter[channel] != s.tick_interval) return NO_ARPEGGIO_CHANGE;
    s.arpeggio_tick_counter[channel] = 0;
    uint32_t& phase = s.arpeggio_phase[channel];
    phase = phase + 1 == 3 ? 0 : phase + 1;
    return int(phase);
}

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
