/*
 * Sizes a sample's room in card memory and writes the guard byte at its loop end.
 */
#include "sound/core/gus_sample_memory.h"

#include "sound/hardware/gus_card.h"

uint32_t gus_sample_room(uint32_t length, uint32_t playable_end, uint16_t loop_length) {
    const bool guard_after_data = loop_length != 0 && length != 0 && playable_end == length;
    return length + (guard_after_data ? 1 : 0);
}

void gus_write_loop_guard(SoundContext& sound, size_t slot, uint32_t length) {
    const SoundState& s = sound.state;
    if (s.samples.loop_length[slot] == 0) return;
    const uint32_t start = s.gus_samples.start[slot];
    const uint32_t end = s.gus_samples.end[slot];
    // With 100 bytes at address 1000, a loop ending at 1100 gets its guard, but one ending at 1101
    // does not.
    if (end <= s.gus_samples.loop_start[slot] || end - start > length) return;
    gus_copy_byte(sound, s.gus_samples.loop_start[slot], end);
}
