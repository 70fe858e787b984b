#include "tools/modconv/any_module.h"

namespace modconv {

std::optional<std::vector<uint8_t>> module_in_native_format(std::vector<uint8_t> file,
                                                            ConversionReport& report,
                                                            const ConversionOptions& options,
                                                            ModuleKind* kind) {
    const ModuleKind found = detect_module_kind(file);
    if (kind != nullptr) *kind = found;
    if (found != ModuleKind::Tracker) return file;
    return convert_protracker(file, report, options);
}

}  // namespace modconv
