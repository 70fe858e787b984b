// The samples of the sound-effect file NON.IFF: made by tools/make_effects together with
// the file itself (target regenerate-effects), never edited by hand.
//
// A host loads one with sound_load_sample(sound, slot, sample.offset) and plays it at
// EFFECT_SAMPLE_NOTE, the note that plays it at the rate it was made for.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct EffectSample {
    std::string_view name;
    uint32_t offset;  // of the sample's 78-byte header in the file
    uint16_t length;  // bytes
    uint16_t loop_start;
    uint16_t loop_length;  // 0 plays once
};

constexpr std::string_view EFFECT_SAMPLE_FILE = "NON.IFF";
constexpr uint16_t EFFECT_SAMPLE_NOTE = 47;  // 8363 Hz on both cards

constexpr std::array<EffectSample, 4> EFFECT_SAMPLES = {{
    {"laser", 0, 1900, 0, 0},
    {"coin", 1978, 2800, 0, 0},
    {"boom", 4856, 5200, 0, 0},
    {"jump", 10134, 1600, 0, 0},
}};

// The sample called `name`, or nullptr.
constexpr const EffectSample* find_effect_sample(std::string_view name) {
    for (const EffectSample& sample : EFFECT_SAMPLES)
        if (sample.name == name) return &sample;
    return nullptr;
}
