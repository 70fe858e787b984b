// ProTracker-style module in, the system's own format out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tools/modconv/card_rules.h"
#include "tools/modconv/conversion_report.h"
#include "tools/modconv/native_module.h"
#include "tools/modconv/protracker_module.h"

namespace modconv {

struct ConversionOptions {
    bool strict = false;            // refuse a module that cannot be converted exactly
    Card card = Card::Gus;          // the card whose rules the effects are fitted to
    int stereo_separation = 50;     // percent, for the UltraSound's pan
    bool fit_effects = true;        // false: commands as they stand, for looking at the mapping
    uint32_t gus_memory_kb = 1024;  // the UltraSound's memory the module may fill
};

// The converted module's bytes, or nullopt with `report.error` set (malformed input, or an
// inexact conversion under `strict`). `report` also lists what was approximated or dropped.
std::optional<std::vector<uint8_t>> convert_protracker(std::span<const uint8_t> input,
                                                       ConversionReport& report,
                                                       const ConversionOptions& options = {});
inline std::optional<std::vector<uint8_t>> convert_protracker(
    const std::vector<uint8_t>& input, ConversionReport& report,
    const ConversionOptions& options = {}) {
    return convert_protracker(std::span<const uint8_t>(input), report, options);
}

// The steps on their own, for tests and tools. The module is taken as read_tracker_module
// gives it: every order entry names a stored pattern.
// With `options.fit_effects` the module's finetuned samples are resampled, loops on a last row
// unrolled and the effects fitted to the card as well.
NativeModule convert_tracker_module(const TrackerModule& module, ConversionReport& report,
                                    const ConversionOptions& options = {});
NativeSample convert_sample(const TrackerSample& sample, ConversionReport& report);

}  // namespace modconv
