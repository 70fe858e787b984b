// The sound effects of the sample file, synthesised with integer arithmetic only, so every host
// makes the same bytes. Each is signed 8-bit PCM made for 8,363 samples a second, the rate note
// index 47 plays at on both cards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EffectVoice {
    std::string name;
    std::vector<uint8_t> data;  // signed 8-bit samples
    uint16_t loop_start = 0;    // bytes
    uint16_t loop_length = 0;   // bytes; 0 plays once
};

constexpr uint32_t EFFECT_RATE_HZ = 8363;

// laser, coin, boom, jump: in the order the sample file holds them.
std::vector<EffectVoice> synthesise_effects();
