#include "sound/replay/note_steps.h"

namespace {
// The steps are for a nominal output rate of 10,000 Hz.
constexpr uint32_t NOMINAL_RATE_HZ = 10'000;
}  // namespace

void convert_note_steps(SoundContext& sound) {
    auto& table = sound.state.note_step_table;
    for (uint32_t& entry : table) entry <<= 8;
    for (uint16_t i = 0; i < CONVERTED_NOTES; ++i) table[i] /= NOMINAL_RATE_HZ;
}

uint32_t software_note_step(const SoundState& state, uint16_t note) {
    const uint32_t entry = state.note_step_table[note];
    return note < CONVERTED_NOTES ? entry : entry / NOMINAL_RATE_HZ;
}
