// The Sound Blaster's DAC as a runner's audio source: its held 8-bit samples, taken at every
// timer period, become 16-bit stereo frames at the timer rate.
//
// A batch that spans a change of the timer rate (a program reprogramming the timer) keeps only
// the samples at the newest rate; the few before the change are dropped rather than played at
// the wrong speed.
#pragma once

#include <vector>

#include "host/audio_source.h"
#include "platform/sound_blaster.h"

AudioSource sound_blaster_audio(SoundBlaster& card);

// The samples of `output` that were taken `period` after the sample before them.
std::vector<uint8_t> samples_at_period(const DacOutput& output, VirtualTime period);
