// Audio sources (audio_source.h) for the machine's sound cards: 16-bit stereo from the Sound
// Blaster's 8-bit DAC and from the GF1's output, at the rates they were made at.
#pragma once

#include "host/audio_source.h"
#include "platform/machine.h"

struct Gf1Audio;

// A DAC value (unsigned 8-bit, 0x80 the silence) centred and scaled to 16 bits on both channels.
constexpr StereoFrame dac_frame(uint8_t sample) {
    const auto level = int16_t((int(sample) - 0x80) * 256);
    return {level, level};
}
// The GF1's interleaved left and right samples, appended to `out` as frames.
void append_frames(const Gf1Audio& audio, std::vector<StereoFrame>& out);

// The card the machine has fitted: the GF1 when both are (the host plays one card at a time),
// nothing when neither is. The GF1's output comes as one batch a stretch at one voice count,
// at 617,400 / voices; the DAC's as one batch a run of samples, as dac_frame makes them, at
// the run's timer rate.
AudioSource machine_audio(Machine& machine);
