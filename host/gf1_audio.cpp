/*
 * Drains the card's blocks into one run of stereo frames and returns their rate, worked out from
 * the newest block's voice count or, when there are no blocks, from the card's own.
 */
#include "host/gf1_audio.h"

AudioSource gf1_audio(Gf1& card) {
    return [&card](std::vector<StereoFrame>& out) {
        const std::vector<Gf1Audio> blocks = card.collect();
        if (blocks.empty()) return double(Gf1Audio::VOICE_SLOTS_PER_SECOND) / card.active_voices();
        const uint32_t voices = blocks.back().voices;
        for (const Gf1Audio& block : blocks) {
            if (block.voices != voices) continue;
            for (size_t i = 0; i + 1 < block.samples.size(); i += 2) {
                out.push_back({block.samples[i], block.samples[i + 1]});
            }
        }
        return double(Gf1Audio::VOICE_SLOTS_PER_SECOND) / voices;
    };
}
