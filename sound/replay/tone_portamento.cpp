/*
 * Slides a channel's pitch one step toward the target in its record: the back end supplies the
 * current pitch, approach moves it, and the back end takes the result.
 */
#include "sound/replay/tone_portamento.h"

#include "sound/replay/gus_voices.h"
#include "sound/replay/mixer_voices.h"

namespace {

// `from` moved by `by` toward `to`, landing on `to` when it would reach or pass it.
constexpr int64_t approach(int64_t from, int64_t to, int64_t by) {
    // From 100 toward 110 by 18 gives 110, so the pitch cannot swing around its target.
    if (from < to) return to - from <= by ? to : from + by;
    if (from > to) return from - to <= by ? to : from - by;
    return from;
}

}  // namespace

void remember_porta_command(SoundState& state, uint16_t channel, uint8_t command,
                            uint8_t parameter) {
    // Command 5 with parameter 3 is kept as 0x0305. A parameter of 0 is stored too, so porta_speed
    // must be asked before this call if the old speed is still wanted.
    state.music[channel].porta.command = uint16_t(command | parameter << 8);
}

uint8_t remembered_porta_speed(const SoundState& state, uint16_t channel) {
    return uint8_t(state.music[channel].porta.command >> 8);
}

uint8_t porta_speed(const SoundState& state, uint16_t channel, uint8_t parameter) {
    return parameter != 0 ? parameter : remembered_porta_speed(state, channel);
}

template <typename Voices>
void tone_porta_toward_target(SoundContext& sound, uint16_t channel, uint8_t speed) {
    const SoundState& s = sound.state;
    const uint32_t target = s.music[channel].porta.target;
    if (target == STEP_NONE) return;
    const std::optional<int64_t> pitch = Voices::porta_pitch(s, channel);
    if (!pitch) return;
    // Signed 64-bit values keep approach's differences and downward moves from wrapping as 32-bit
    // unsigned ones could.
    const int64_t distance = int64_t(Voices::rules.tone_porta_units) * speed;
    Voices::set_porta_pitch(sound, channel, approach(*pitch, target, distance));
}

template void tone_porta_toward_target<MixerVoices>(SoundContext&, uint16_t, uint8_t);
template void tone_porta_toward_target<GusVoices>(SoundContext&, uint16_t, uint8_t);
