/*
 * Turns the option text into effect triggers stamped in PIT clocks. Entries are cut at the commas,
 * parsed strictly one by one and sorted only at the end, so the first bad entry throws before a
 * list is returned.
 */
#include "host/play_module/fx_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/virtual_time.h"

namespace {

constexpr double LONGEST_SECONDS = 24 * 3600;

EffectTrigger parse_trigger(std::string_view entry) {
    const auto fail = [&](const char* why) {
        throw std::invalid_argument("--fx entry \"" + std::string(entry) + "\": " + why);
    };
    const size_t at = entry.find('@');
    // fail() always throws, so the code after a check can rely on it having passed.
    if (at == std::string_view::npos) fail("expected EFFECT@SECONDS, such as 1@2.5s");
    const std::string_view effect = entry.substr(0, at);
    std::string_view time = entry.substr(at + 1);
    if (effect.size() != 1 || effect[0] < '1' || effect[0] > char('0' + PLAYER_EFFECTS))
        fail("the effect is a number from 1 to 4");
    if (!time.empty() && time.back() == 's') time.remove_suffix(1);
    double seconds = 0;
    const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), seconds);
    // The range test is negated so that NaN, which from_chars accepts, is refused too: it fails
    // both comparisons.
    if (time.empty() || error != std::errc() || end != time.data() + time.size() ||
        !(seconds >= 0 && seconds <= LONGEST_SECONDS))
        fail("the time is a number of seconds from 0 to 86400");
    return {uint64_t(std::llround(seconds * PIT_CLOCK_HZ)), uint16_t(effect[0] - '0')};
}

}  // namespace

std::vector<EffectTrigger> parse_fx_script(std::string_view text) {
    std::vector<EffectTrigger> triggers;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        // For the last entry comma is npos, and substr clips the huge count to the end of the
        // text. An empty text or a trailing comma yields an empty entry, which throws.
        triggers.push_back(parse_trigger(text.substr(start, comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    std::stable_sort(triggers.begin(), triggers.end(),
                     [](const EffectTrigger& a, const EffectTrigger& b) {
                         return a.at_pit_clocks < b.at_pit_clocks;
                     });
    return triggers;
}
