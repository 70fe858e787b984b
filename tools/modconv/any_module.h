// For players: a module file of either kind, as the sound system's loader reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/modconv/conversion_report.h"
#include "tools/modconv/convert.h"
#include "tools/modconv/module_detect.h"

namespace modconv {

// A module in the system's own format comes back as it is; a ProTracker-style module comes
// back converted, with what was approximated in `report`. Otherwise nullopt and
// `report.error` says why. `kind` (if given) tells which of the two the file was.
std::optional<std::vector<uint8_t>> module_in_native_format(std::vector<uint8_t> file,
                                                            ConversionReport& report,
                                                            const ConversionOptions& options = {},
                                                            ModuleKind* kind = nullptr);

}  // namespace modconv
