// Sound from the machine's cards for a runner: their sound blocks (platform/sound_block.h)
// turned into 16-bit stereo frames at the rates they were made at.
#pragma once

#include <functional>
#include <vector>

#include "host/audio_source.h"
#include "platform/machine.h"
#include "platform/sound_block.h"

// The block's samples appended to `out` as frames: a mono block's on both channels. The one
// place where a card's samples become frames.
void append_frames(const SoundBlock& block, std::vector<StereoFrame>& out);

// What the playing card made since the last call: the GF1's output when it is fitted (the
// host plays one card at a time, and the sound system takes the UltraSound when it has both),
// else the Sound Blaster's DAC; null when neither card is fitted.
using CardOutput = std::function<std::vector<SoundBlock>()>;
CardOutput playing_card_output(Machine& machine);

// The playing card's blocks as batches, one a block at the block's own rate; a block of one
// sample with no rate of its own (the DAC's first since power-on) goes at the rate of the
// block before it. Null when no card is fitted.
AudioSource machine_audio(Machine& machine);
