#include "sound/replay/tone_portamento.h"

void remember_porta_command(SoundState& state, uint16_t channel, uint8_t command,
                            uint8_t parameter) {
    state.music[channel].porta.command = uint16_t(command | parameter << 8);
}

uint8_t remembered_porta_speed(const SoundState& state, uint16_t channel) {
    return uint8_t(state.music[channel].porta.command >> 8);
}

uint8_t porta_speed(const SoundState& state, uint16_t channel, uint8_t parameter) {
    return parameter != 0 ? parameter : remembered_porta_speed(state, channel);
}

void tone_porta_step(SoundState& state, uint16_t channel, uint8_t speed) {
    const uint32_t distance = 9u * speed;
    const uint32_t target = state.music[channel].porta.target;
    uint32_t& step = state.channels[channel].step;
    if (target == STEP_NONE || step == STEP_NONE) return;
    if (step < target) {
        // Reaching, passing or overflowing past the target all land on it.
        step = distance >= target - step ? target : step + distance;
    } else if (step > target) {
        step = distance >= step - target ? target : step - distance;
    }
}
