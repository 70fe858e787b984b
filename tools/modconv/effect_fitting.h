// Picks the parameters of pitch and volume commands so that each row sounds on the chosen card
// as it does in ProTracker. The engine's units and pacing differ from the tracker's (slides by
// frequency value per tick or per row, vibrato depth in its own steps, a tremolo that only
// ratchets down), so a tracker parameter copied as it stands plays at the wrong rate; instead
// the song is walked in play order with both players' channel state, and for every cell the
// candidate parameter whose pitch and volume course over the row lies closest to the
// tracker's is written. Cells without a command carry what else the card needs: the volume a
// lone instrument number sets, a pitch correction, the channel's stereo place.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "tools/modconv/card_rules.h"
#include "tools/modconv/conversion_report.h"
#include "tools/modconv/native_module.h"
#include "tools/modconv/protracker_module.h"

namespace modconv {

struct FitOptions {
    Card card = Card::Gus;
    int stereo_separation = 50;  // percent: 0 mono, 100 hard left and right (UltraSound only)
};

// The pan (0 left .. 15 right) of a channel in the usual layout (left, right, right, left,
// repeated) at the given separation.
int channel_pan(int channel, int separation);

// `in` is the module as converted (patterns after any unrolling), `written` its samples as
// the tracker plays them (with their finetunes), and `pitch_factors[k]` how much faster than
// written sample k + 1 plays after resampling.
void fit_effects(const TrackerModule& in, std::span<const TrackerSample> written, NativeModule& out,
                 const std::array<double, 31>& pitch_factors, const FitOptions& options,
                 ConversionReport& report);

}  // namespace modconv
