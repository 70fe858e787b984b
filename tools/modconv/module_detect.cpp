#include "tools/modconv/module_detect.h"

#include <string>

#include "tools/modconv/byte_order.h"
#include "tools/modconv/mod_reader.h"
#include "tools/modconv/native_module.h"

namespace modconv {

ModuleKind detect_module_kind(std::span<const uint8_t> b) {
    if (b.size() >= NATIVE_HEADER_SIZE) {
        const uint8_t marker = b[NATIVE_MARKER_OFFSET];
        const uint32_t total = le32(b, NATIVE_LENGTH_OFFSET);
        if ((marker == '4' || marker == '8') && total >= NATIVE_HEADER_SIZE && total <= b.size()) {
            return ModuleKind::Native;
        }
    }
    std::string error;
    return identify_tracker_format(b, error) ? ModuleKind::Tracker : ModuleKind::Unknown;
}

}  // namespace modconv
