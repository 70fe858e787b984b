// Audio sources (audio_source.h) for the machine's sound cards: 16-bit stereo from the Sound
// Blaster's 8-bit DAC and from the GF1's output, at the rates they were made at.
#pragma once

#include "host/audio_source.h"
#include "platform/machine.h"

class SoundBlaster;
class Gf1;

// The DAC's unsigned 8-bit samples, centred and scaled to 16 bits on both channels.
AudioSource sound_blaster_audio(SoundBlaster& card);
AudioSource gf1_audio(Gf1& card);

// The card the machine has fitted: the GF1 when both are (the host plays one card at a time),
// nothing when neither is.
AudioSource machine_audio(Machine& machine);
