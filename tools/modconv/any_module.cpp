#include "tools/modconv/any_module.h"

namespace modconv {

std::optional<std::vector<uint8_t>> module_in_native_format(std::vector<uint8_t> file,
                                                            ConversionReport& report,
                                                            const ConversionOptions& options,
                                                            ModuleKind* kind) {
    const ModuleKind found = detect_module_kind(file);
    if (kind != nullptr) *kind = found;
    if (found == ModuleKind::Native) return file;
    auto converted = convert_protracker(file, report, options);
    if (!converted && found == ModuleKind::Unknown && report.error.rfind("not a ", 0) == 0) {
        report.error = "neither a module of the system's own format nor a ProTracker-style module";
    }
    return converted;
}

}  // namespace modconv
