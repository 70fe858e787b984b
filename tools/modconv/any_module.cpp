#include "tools/modconv/any_module.h"

#include <string>

#include "tools/modconv/mod_reader.h"
#include "tools/modconv/native_check.h"
#include "tools/modconv/native_module.h"

namespace modconv {

namespace {

// A file of neither kind: the native reader's reason when it carries the native marker (a
// cut file, a length field past its end), else the tracker reader's.
std::string why_no_module(std::span<const uint8_t> file) {
    std::string error;
    const bool native_marker = file.size() > CHANNEL_MARKER_OFFSET &&
                               (file[CHANNEL_MARKER_OFFSET] == FOUR_CHANNEL_MARKER ||
                                file[CHANNEL_MARKER_OFFSET] == EIGHT_CHANNEL_MARKER);
    if (native_marker) {
        read_native_module(file, error);
        return "not a complete module of the system's own format: " + error;
    }
    identify_tracker_format(file, error);
    return error;
}

}  // namespace

std::optional<std::vector<uint8_t>> module_in_native_format(std::vector<uint8_t> file,
                                                            ConversionReport& report,
                                                            const ConversionOptions& options,
                                                            ModuleKind* kind) {
    const ModuleKind found = detect_module_kind(file);
    if (kind != nullptr) *kind = found;
    if (found == ModuleKind::Tracker) return convert_protracker(file, report, options);
    if (found == ModuleKind::Unknown) {
        report.error = why_no_module(file);
        return std::nullopt;
    }
    // The loader would play whatever the header's lengths point at; the reader checks them all.
    if (!read_native_module(file, report.error)) {
        report.error = "not a complete module of the system's own format: " + report.error;
        return std::nullopt;
    }
    return file;
}

}  // namespace modconv
