// The host's ULTRASND and BLASTER strings, as a front end reads them to fit the cards: the
// first byte picks the cards fitted and the UltraSound's memory, the rest is ULTRASND and
// BLASTER separated by a NUL byte (either absent when the input ends first).
//
// Promises: a port read from a setting is one a card can sit at (200h..2F0h, on a 10h
// boundary); a setup the front ends accept fits each card at a port the sound system finds
// (210h..280h) and passes the setting to DOS as it stands; a refusal names the setting.
#include <string>

#include "fuzz/promise.h"
#include "host/sound_cards.h"

namespace {

void expect_card_port(std::optional<uint16_t> port) {
    if (port) expect(*port >= 0x200 && *port <= 0x2F0 && *port % 0x10 == 0);
}

bool has_entry(const MachineConfig& config, const std::string& entry) {
    for (const std::string& text : config.environment)
        if (text == entry) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    CardSetup setup;
    const Card cards[] = {Card::Both, Card::Gus, Card::SoundBlaster, Card::None};
    setup.card = cards[data[0] % 4];
    setup.gus_memory_kb = 256 * (1 + data[0] / 4 % 4);
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = rest.find('\0');
    setup.ultrasnd = rest.substr(0, split);
    if (split != std::string::npos) setup.blaster = rest.substr(split + 1);

    expect_card_port(ultrasnd_port(*setup.ultrasnd));
    if (setup.blaster) expect_card_port(blaster_port(*setup.blaster));

    const std::string problem = card_setup_problem(setup);
    if (!problem.empty()) {
        expect(problem.find("ULTRASND=") == 0 || problem.find("BLASTER=") == 0);
        return 0;
    }
    MachineConfig config;
    fit_cards(config, setup);
    if (has_gus(setup.card)) {
        expect(config.gus_port && *config.gus_port >= SOUND_SYSTEM_FIRST_PORT &&
               *config.gus_port <= SOUND_SYSTEM_LAST_PORT);
        expect(has_entry(config, "ULTRASND=" + *setup.ultrasnd));
    }
    if (has_sound_blaster(setup.card)) {
        expect(config.sound_blaster_port && *config.sound_blaster_port >= SOUND_SYSTEM_FIRST_PORT &&
               *config.sound_blaster_port <= SOUND_SYSTEM_LAST_PORT);
        if (setup.blaster) expect(has_entry(config, "BLASTER=" + *setup.blaster));
    }
    return 0;
}
