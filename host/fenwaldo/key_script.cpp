/*
 * Splits a key script at its commas and turns each entry into one KeyEvent, in the order written.
 * The first entry that cannot be read throws, so no partial list comes back.
 */
#include "host/fenwaldo/key_script.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "host/fenwaldo/frame_number.h"

namespace {

const std::map<std::string, uint8_t> KEYS = {{"esc", 0x01}, {"space", 0x39}, {"enter", 0x1C}};

uint64_t retrace_number(const std::string& text, const std::string& entry) {
    const std::optional<uint64_t> number = frame_number(text);
    if (!number) throw std::invalid_argument("no retrace number in key entry \"" + entry + "\"");
    return *number;
}

}  // namespace

std::vector<KeyEvent> parse_key_script(const std::string& script) {
    std::vector<KeyEvent> events;
    size_t start = 0;
    // Start may equal the size, which keeps an empty last entry: "esc@1," gets one more pass that
    // finds no '@' and throws, and an empty script throws likewise.
    while (start <= script.size()) {
        // A missing comma gives npos, capped here so that start ends past the size.
        size_t comma = std::min(script.find(',', start), script.size());
        const std::string entry = script.substr(start, comma - start);
        start = comma + 1;
        size_t at = entry.find('@');
        if (at == std::string::npos)
            throw std::invalid_argument("key entry \"" + entry + "\" has no '@'");
        std::string key = entry.substr(0, at);
        KeyEvent event;
        event.retrace = retrace_number(entry.substr(at + 1), entry);
        event.kind = KeyEvent::Kind::Press;
        for (auto [suffix, kind] : {std::pair{"-down", KeyEvent::Kind::Hold},
                                    std::pair{"-up", KeyEvent::Kind::Release}}) {
            std::string ending = suffix;
            // The strict size test leaves a bare "-down" whole, so it fails as an unknown key
            // rather than becoming an empty name.
            if (key.size() > ending.size() &&
                key.compare(key.size() - ending.size(), ending.size(), ending) == 0) {
                key.resize(key.size() - ending.size());
                event.kind = kind;
            }
        }
        auto found = KEYS.find(key);
        if (found == KEYS.end())
            throw std::invalid_argument("unknown key \"" + key + "\" in \"" + entry + "\"");
        event.scan_code = found->second;
        events.push_back(event);
    }
    return events;
}
