#include "sound/replay/song_timing.h"

namespace {

// Entry 0 (speed 0) stays 0xFFFFFFFF. The tempo is never below 32, so each quotient fits in
// 16 bits.
template <uint32_t DIVIDE_BASE_BY>
void build_table(SoundState& s) {
    for (uint32_t speed = 1; speed < s.timing.row_length_table.size(); ++speed) {
        const uint32_t base = s.timing.row_time_base[speed - 1] / DIVIDE_BASE_BY;
        s.timing.row_length_table[speed] = uint16_t(base / s.sequencer.tempo);
    }
}

}  // namespace

void build_row_length_table(SoundContext& sound) {
    build_table<1>(sound.state);
}

// The GUS timer runs eight times slower than the software mixer's.
void gus_build_row_length_table(SoundContext& sound) {
    build_table<8>(sound.state);
}

uint16_t tick_length(const SoundState& state) {
    const uint32_t divisor = state.sequencer.speed == 0 ? 1 : state.sequencer.speed;
    return uint16_t((state.timing.row_length & 0xFFFF) / divisor);
}

uint16_t compute_tick_interval(const SoundContext& sound) {
    return tick_length(sound.state);
}

void start_row_timing(SoundContext& sound) {
    SoundState& s = sound.state;
    s.timing.row_length =
        s.timing.row_length_table[s.sequencer.speed % s.timing.row_length_table.size()];
    s.timing.row_countdown = s.timing.row_length;
    s.timing.tick_interval = compute_tick_interval(sound);
}
