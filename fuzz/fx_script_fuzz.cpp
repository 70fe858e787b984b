// play-module's --fx scripts ("1@2.5s,3@4"): the input is the script.
//
// Promises: a script is refused with std::invalid_argument naming an entry, or gives one
// trigger per entry, in time order, each for effect 1..4 at most a day after the start.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "fuzz/promise.h"
#include "host/play_module/fx_script.h"
#include "platform/virtual_time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    std::vector<EffectTrigger> triggers;
    try {
        triggers = parse_fx_script(script);
    } catch (const std::invalid_argument& error) {
        expect(std::string(error.what()).rfind("--fx entry \"", 0) == 0);
        return 0;
    }
    expect(triggers.size() == size_t(std::count(script.begin(), script.end(), ',')) + 1);
    expect(std::is_sorted(triggers.begin(), triggers.end(),
                          [](const EffectTrigger& a, const EffectTrigger& b) {
                              return a.at_pit_clocks < b.at_pit_clocks;
                          }));
    for (const EffectTrigger& trigger : triggers) {
        expect(trigger.effect >= 1 && trigger.effect <= PLAYER_EFFECTS);
        expect(trigger.at_pit_clocks <= uint64_t(24 * 3600) * PIT_CLOCK_HZ);
    }
    return 0;
}
