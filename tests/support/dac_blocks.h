// The Sound Blaster's DAC output as tests read it: the sound blocks it hands over
// (platform/sound_block.h) turned back into the DAC's unsigned 8-bit values and its runs of
// equal spacing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sound_block.h"

// Samples of equal spacing: `count` of them, the first at `start`, each `period` after the
// sample before it (0 for the first since power-on).
struct DacRun {
    VirtualTime start = 0;
    VirtualTime period = 0;
    uint32_t count = 0;
    friend bool operator==(const DacRun&, const DacRun&) = default;
};

inline std::vector<DacRun> dac_runs(const std::vector<SoundBlock>& blocks) {
    std::vector<DacRun> runs;
    for (const SoundBlock& block : blocks)
        runs.push_back({block.start, block.format.rate.period(), uint32_t(block.frames())});
    return runs;
}

// The values of all blocks in time order.
inline std::vector<uint8_t> dac_values(const std::vector<SoundBlock>& blocks) {
    std::vector<uint8_t> values;
    for (const SoundBlock& block : blocks)
        for (int16_t level : block.samples) values.push_back(dac_value(level));
    return values;
}

// The values taken `period` after the value before them: those of one timer rate.
inline std::vector<uint8_t> samples_at_period(const std::vector<SoundBlock>& blocks,
                                              VirtualTime period) {
    std::vector<uint8_t> values;
    for (const SoundBlock& block : blocks) {
        if (block.format.rate.period() != period) continue;
        for (int16_t level : block.samples) values.push_back(dac_value(level));
    }
    return values;
}
