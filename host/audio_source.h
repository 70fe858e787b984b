// How a front end hands the machine's sound to a runner.
//
// The sound devices produce audio at rates of their own (a Sound Blaster at the timer rate, the
// GF1 at 617,400 / voices), and a program may change the rate at any moment, so a source hands
// over batches, each at one rate; the runner converts. A source is called at every retrace
// start and once more when the run ends. machine_audio.h has the sources for the machine's
// cards.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct StereoFrame {
    int16_t left = 0;
    int16_t right = 0;
    friend bool operator==(StereoFrame, StereoFrame) = default;
};

// Consecutive frames at one rate, in frames per virtual second.
struct AudioBatch {
    double rate_hz = 0;
    std::vector<StereoFrame> frames;
};

// Appends to `out` the audio produced since the previous call, oldest batch first.
using AudioSource = std::function<void(std::vector<AudioBatch>& out)>;
