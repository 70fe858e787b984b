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
// approximated goes into `report`), a complete module of the system's own format as it is
// (with every check read_native_module makes). Nullopt, with `report.error` set, for a
// tracker module that cannot be converted and for anything else. `kind` (if given) tells what
// the file was taken for.
std::optional<std::vector<uint8_t>> module_in_native_format(std::vector<uint8_t> file,
                                                            ConversionReport& report,
                                                            const ConversionOptions& options = {},
                                                            ModuleKind* kind = nullptr);

}  // namespace modconv
