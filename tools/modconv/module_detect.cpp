/*
 * Judges a file by its header, trying the native marks first and leaving everything else to
 * identify_tracker_format.
 */
#include "tools/modconv/module_detect.h"

#include <string>

#include "tools/modconv/byte_order.h"
#include "tools/modconv/mod_reader.h"
#include "tools/modconv/native_module.h"

namespace modconv {

ModuleKind detect_module_kind(std::span<const uint8_t> b) {
    if (b.size() >= MODULE_HEADER_SIZE) {
        const uint8_t marker = b[CHANNEL_MARKER_OFFSET];
        const uint32_t total = le32(b, TOTAL_LENGTH_OFFSET);
        // The stated length may be less than the file's size, so bytes after the module do not
        // matter.
        if ((marker == FOUR_CHANNEL_MARKER || marker == EIGHT_CHANNEL_MARKER) &&
            total >= MODULE_HEADER_SIZE && total <= b.size()) {
            return ModuleKind::Native;
        }
    }
    // Required by the call but dropped, as callers learn only the kind.
    std::string error;
    return identify_tracker_format(b, error) ? ModuleKind::Tracker : ModuleKind::Unknown;
}

}  // namespace modconv
