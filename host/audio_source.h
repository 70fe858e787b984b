// How a front end hands the machine's sound to a runner.
//
// The sound devices produce audio at rates of their own (a Sound Blaster at the timer rate, the
// GF1 at 617,400 / voices), so a source reports the rate with every batch and the runner
// converts. A source is called at every retrace start and once more when the run ends.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct StereoFrame {
    int16_t left = 0;
    int16_t right = 0;
    friend bool operator==(StereoFrame, StereoFrame) = default;
};

// Appends to `out` the audio produced since the previous call, as 16-bit stereo frames, and
// returns their rate in frames per virtual second (any positive value when nothing was added).
using AudioSource = std::function<double(std::vector<StereoFrame>& out)>;
