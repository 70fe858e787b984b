// The GF1's stream as a runner's audio source: 16-bit stereo frames at the card's own rate,
// 617,400 / active voices (41,160 Hz with 15).
//
// A batch that spans a change of the voice count keeps only the frames at the newest rate; the
// few before the change (the set-up's moments at 14 voices) are dropped rather than played at
// the wrong speed.
#pragma once

#include "host/audio_source.h"
#include "platform/gf1.h"

AudioSource gf1_audio(Gf1& card);
