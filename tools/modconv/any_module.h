// For players: a module file of either kind, as the sound system's loader reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/modconv/conversion_report.h"
#include "tools/modconv/convert.h"
#include "tools/modconv/module_detect.h"

namespace modconv {

// The bytes to hand the sound system's loader: a ProTracker-style module converted (what was
// approximated goes into `report`), anything else as it is, for the loader to judge. Nullopt,
// with `report.error` set, when a tracker module cannot be converted. `kind` (if given) tells
// what the file was taken for.
std::optional<std::vector<uint8_t>> module_in_native_format(std::vector<uint8_t> file,
                                                            ConversionReport& report,
                                                            const ConversionOptions& options = {},
                                                            ModuleKind* kind = nullptr);

}  // namespace modconv
