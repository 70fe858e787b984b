// The card plays most notes a little off their exact pitch: its note tables are rounded (down,
// on the Sound Blaster), and the UltraSound does not use the lowest bit of the frequency value,
// so a note whose table value is odd plays one step flat (18 cents at C-1). A sample's data is
// therefore resampled by what its notes miss on average, weighted by how often the song plays
// each, so that the notes it plays most come out in tune.
#pragma once

#include <array>

#include "tools/modconv/card_rules.h"
#include "tools/modconv/protracker_module.h"

namespace modconv {

// The pitch each sample (by number - 1) should be raised by on `card`, its notes played
// `octaves_up` octaves higher from data stored at that many times its rate; 1 for samples whose
// notes miss by less than 6 cents on average or that the song does not play.
std::array<double, 31> tuning_corrections(const TrackerModule& module, Card card,
                                          int octaves_up = 0);

}  // namespace modconv
