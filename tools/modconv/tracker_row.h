// One channel of one row as ProTracker plays it, tick by tick: the pitch and volume the
// converter tries to reproduce. Periods follow the Amiga's clock (PAL, 3,546,895 Hz over the
// period); slides stop at periods 113 and 856 as ProTracker's do.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/modconv/protracker_module.h"

namespace modconv {

struct TrackerChannel {
    uint8_t sample = 0;    // 1..31, 0 = none yet
    int finetune = 0;      // -8..7, of the sample
    int period = 0;        // the channel's period, without vibrato; 0 = no note yet
    int volume = 0;        // 0..64, without tremolo
    int porta_target = 0;  // period
    uint8_t porta_speed = 0;
    uint8_t vibrato_speed = 0, vibrato_depth = 0, vibrato_position = 0, vibrato_wave = 0;
    uint8_t tremolo_speed = 0, tremolo_depth = 0, tremolo_position = 0, tremolo_wave = 0;
};

// Per tick of the row (and one more entry: what the row leaves), the pitch in Hz (0 = nothing
// plays) and the volume.
struct TrackerCourse {
    std::vector<double> hz;
    std::vector<double> volume;
};

double period_hz(int period);

// The period ProTracker plays a stored period at with a sample's finetune.
int finetuned_period(uint16_t period, int finetune);

// Plays `cell` for `ticks` ticks; `samples` gives default volumes and finetunes. `plays` is how
// often the tracker plays the row, 1 + its pattern delay: the fine slides and fine volume
// changes apply at the start of each.
TrackerCourse play_tracker_row(int ticks, TrackerChannel& channel, const TrackerCell& cell,
                               std::span<const TrackerSample> samples, int plays = 1);

// The finetune nibble of a sample as a signed value.
inline int signed_finetune(uint8_t nibble) {
    const int v = nibble & 15;
    return v >= 8 ? v - 16 : v;
}

}  // namespace modconv
