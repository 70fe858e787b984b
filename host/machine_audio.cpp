/*
 * Picks the fitted card and turns its sound blocks into batches of stereo frames. The functions
 * returned keep a plain pointer to the card, so the machine must outlive them.
 */
#include "host/machine_audio.h"

#include <memory>

#include "platform/gf1.h"
#include "platform/sound_blaster.h"

void append_frames(const SoundBlock& block, std::vector<StereoFrame>& out) {
    const SoundSamples& samples = block.samples;
    out.reserve(out.size() + block.frames());
    if (block.format.channels == 1) {
        for (int16_t level : samples) out.push_back({level, level});
        return;
    }
    for (size_t i = 0; i + 1 < samples.size(); i += 2) out.push_back({samples[i], samples[i + 1]});
}

CardOutput playing_card_output(Machine& machine) {
    if (Gf1* card = machine.gf1()) return [card] { return card->collect(); };
    if (SoundBlaster* card = machine.sound_blaster()) return [card] { return card->collect(); };
    return nullptr;
}

AudioSource machine_audio(Machine& machine) {
    CardOutput card = playing_card_output(machine);
    if (!card) return nullptr;
    // The BIOS timer's rate until a block says otherwise.
    auto rate_hz = std::make_shared<double>(18.2);
    // The rate is shared, so copies of this function carry on from the same value.
    return [card, rate_hz](std::vector<AudioBatch>& out) {
        for (const SoundBlock& block : card()) {
            // A zero numerator means no rate: after a block at 22050 Hz, such a block also goes
            // out at 22050.
            if (block.format.rate.numerator != 0) *rate_hz = block.format.rate.hz();
            AudioBatch& batch = out.emplace_back(AudioBatch{*rate_hz, {}});
            append_frames(block, batch.frames);
        }
    };
}
