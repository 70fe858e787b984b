// play-module's sound effects, on the DOS side of the player: the samples of the sample file
// go into slots 32, 33, ... between sound_load_module and sound_start; while the tune plays,
// the keys 1..4 and a script of triggers ask for effect k on request slot k - 1 (effect
// channel 7 + k) with the host's request helper.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/state/sound_context.h"

constexpr uint16_t FIRST_EFFECT_SLOT = 32;
constexpr uint16_t PLAYER_EFFECTS = 4;  // keys 1..4, request slots 0..3

// Effect `effect` (1..4) at `at_pit_clocks` after sound_start (1,193,182 a second).
struct EffectTrigger {
    uint64_t at_pit_clocks = 0;
    uint16_t effect = 1;
    friend bool operator==(const EffectTrigger&, const EffectTrigger&) = default;
};

struct EffectRequestPlan {
    std::vector<uint32_t> sample_offsets;  // in the sample file; empty: no effects at all
    uint16_t note = 47;
    bool keys = false;                  // keys 1..4 on the keyboard port play them
    std::vector<EffectTrigger> script;  // in time order
};

class PlayerEffects {
  public:
    explicit PlayerEffects(const EffectRequestPlan& plan) : plan_(plan) {}

    // Loads the samples; returns the first LoadResult that is not LOAD_OK, or LOAD_OK.
    uint16_t load(SoundContext& sound);
    // After every timer interrupt: new key presses, then the triggers whose moment has come.
    // A trigger whose slot is still pending waits for the next interrupt.
    void after_interrupt(SoundContext& sound, uint64_t interrupts);

    uint32_t requested() const { return requested_; }

  private:
    bool request(SoundContext& sound, uint16_t effect);

    const EffectRequestPlan& plan_;
    uint16_t loaded_ = 0;
    uint8_t last_scan_code_ = 0;
    size_t next_trigger_ = 0;
    uint32_t requested_ = 0;
};
