// The format has no finetune, so a finetuned sample's data is resampled instead: played at
// its note's rate it then sounds at the finetuned pitch (2^(finetune / 96) higher). Loops stay
// seamless: a short loop is repeated before resampling so that its length in whole words
// keeps the pitch within a few cents.
#pragma once

#include "tools/modconv/protracker_module.h"

namespace modconv {

struct ResampledSample {
    TrackerSample sample;     // finetune 0, data, length and loop resampled
    double pitch_factor = 1;  // the pitch the new data gives over the old, as played
};

// Samples without finetune (or without data) come back as they are, with factor 1.
ResampledSample resample_for_finetune(const TrackerSample& sample);

// Steep: libsoxr, which keeps the band up to the top and nothing above it, for a change of
// pitch. Gentle: a short kernel that rolls off as a module player's interpolation does, for
// data stored at a higher rate so that the card's own interpolation matters less.
enum class ResamplingFilter { Steep, Gentle };

// The sample's data resampled so that it plays `pitch` times higher at the same rate (a
// pitch of 0.5 stores it at twice its rate); finetune 0 afterwards.
ResampledSample resample_sample(const TrackerSample& sample, double pitch,
                                ResamplingFilter filter = ResamplingFilter::Steep);

}  // namespace modconv
