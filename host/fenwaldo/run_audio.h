// The demo's sound over a whole run, for its WAV file: the playing card's own stream at one
// fixed rate, from power-on to the present, so it is always as long as the run and lines up
// with the frames. (The window plays machine_audio instead, batches at the rates the cards
// made them.)
//
// - The UltraSound, which the sound system plays when both cards are fitted: the GF1's frames
//   at the sound system's 15 voices, 41,160 a second. Frames the card made at another voice
//   count (the set-up's moments at 14, during a reset) come out as silence of the same length.
// - The Sound Blaster, or no card: the DAC is a held value that the machine samples at every
//   timer period. The stream lays those samples on the grid of the mixer's period (120 PIT
//   clocks, about 9,943 a second): samples taken at another period (the BIOS timer before the
//   tune starts) are held onto the grid as the DAC holds them, and with no card fitted the held
//   value is silence.
#pragma once

#include "host/audio_source.h"
#include "platform/machine.h"
#include "platform/sound_block.h"

struct RunAudio {
    AudioSource source;  // one batch a call, at rate_hz; it keeps a reference to the machine
    double rate_hz = 0;
    SoundFormat format;  // of the batches: 16-bit stereo, at rate_hz exactly
};

RunAudio run_audio(Machine& machine);
