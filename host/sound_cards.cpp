/*
 * Turns a choice of cards and optional host settings into machine ports and DOS environment
 * strings. A front end may first take in the host's variables with pass_host_settings(), then asks
 * card_setup_problem(), and calls fit_cards() only when that returns an empty string. Checking and
 * fitting read ports through the same parser, so the port that was checked is the one fitted.
 */
#include "host/sound_cards.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint16_t GUS_PORT = 0x240;
constexpr const char* ULTRASND_SETTING = "240,3,3,5,5";
constexpr uint16_t SOUND_BLASTER_PORT = 0x220;
constexpr const char* BLASTER_SETTING = "A220 I7 D1 T3";

// Three hex digits from `at` on, naming a port of 200h..2F0h on a 10h boundary.
std::optional<uint16_t> port_at(const std::string& setting, size_t at) {
    // A setting that ends right after its "A" gives an empty range here, which from_chars reports
    // as an error.
    if (at > setting.size()) return {};
    const char* first = setting.data() + at;
    const char* last = setting.data() + setting.size();
    unsigned port = 0;
    const auto [end, error] = std::from_chars(first, last, port, 16);
    // Parsing stops at the first character that is no hex digit. "240,3" stops after three and
    // passes; "2400" runs to four and "0x240" stops after one, so both are refused.
    if (error != std::errc{} || end - first != 3) return {};
    if (port < 0x200 || port > 0x2F0 || port % 0x10 != 0) return {};
    return uint16_t(port);
}

// The sound system reads a card's port from the environment as "2" and one digit 1..8, and
// probes no further either; a card elsewhere would be fitted but never played.
bool sound_system_finds(uint16_t port) {
    return port >= SOUND_SYSTEM_FIRST_PORT && port <= SOUND_SYSTEM_LAST_PORT;
}

std::string hex(uint16_t port) {
    // The longest result is "FFFFh", five characters and the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "%Xh", unsigned(port));
    return text;
}

// What is wrong with one card's setting, in a sentence; empty when nothing is.
std::string setting_problem(const char* name, const std::string& setting,
                            std::optional<uint16_t> port, const char* example) {
    const std::string named = std::string(name) + "=" + setting;
    if (!port) return named + " names no card port (" + example + ")";
    // port_at() accepts more than the sound system finds: 290h parses as a port but is refused
    // here.
    if (!sound_system_finds(*port)) {
        return named + " names port " + hex(*port) +
               ", where the sound system never looks: " + "it finds cards at " +
               hex(SOUND_SYSTEM_FIRST_PORT) + " to " + hex(SOUND_SYSTEM_LAST_PORT);
    }
    return {};
}

}  // namespace

bool has_gus(Card card) {
    return card == Card::Both || card == Card::Gus;
}

bool has_sound_blaster(Card card) {
    return card == Card::Both || card == Card::SoundBlaster;
}

// The match is exact, capitals included. An unknown name gives nothing, which is different from
// Card::None, a valid choice of no card.
std::optional<Card> card_named(const std::string& name) {
    if (name == "both") return Card::Both;
    if (name == "gus") return Card::Gus;
    if (name == "sb") return Card::SoundBlaster;
    if (name == "none") return Card::None;
    return {};
}

std::optional<uint16_t> ultrasnd_port(const std::string& setting) {
    return port_at(setting, 0);
}

std::optional<uint16_t> blaster_port(const std::string& setting) {
    // The first "A" in either case decides; "A220 I7" is read from offset 1.
    const size_t a = setting.find_first_of("Aa");
    if (a == std::string::npos) return {};
    return port_at(setting, a + 1);
}

void pass_host_settings(CardSetup& setup) {
    // A variable the host lacks leaves the setup's value as it was. Assigning copies the text, so
    // later changes to the environment do not reach it.
    if (const char* setting = std::getenv("ULTRASND")) setup.ultrasnd = setting;
    if (const char* setting = std::getenv("BLASTER")) setup.blaster = setting;
}

std::string card_setup_problem(const CardSetup& setup) {
    // Only a setting for a fitted card is checked, and the first problem found is the one
    // returned.
    if (has_gus(setup.card) && setup.ultrasnd) {
        const std::string problem =
            setting_problem("ULTRASND", *setup.ultrasnd, ultrasnd_port(*setup.ultrasnd),
                            "it begins with one, as in 240,3,3,5,5");
        if (!problem.empty()) return problem;
    }
    if (has_sound_blaster(setup.card) && setup.blaster) {
        const std::string problem =
            setting_problem("BLASTER", *setup.blaster, blaster_port(*setup.blaster),
                            "A and the port, as in A220 I7 D1");
        if (!problem.empty()) return problem;
    }
    // Checked whichever card is chosen. 768 is three times 256 and passes; 300 leaves 44 and is
    // refused.
    const uint32_t kb = setup.gus_memory_kb;
    if (kb == 0 || kb > 1024 || kb % 256 != 0) {
        return "the UltraSound's memory is 256, 512, 768 or 1024 KB, not " + std::to_string(kb);
    }
    return {};
}

void fit_cards(MachineConfig& config, const CardSetup& setup) {
    if (has_gus(setup.card)) {
        const std::string setting = setup.ultrasnd.value_or(ULTRASND_SETTING);
        // The fallback applies to the port alone, while the string goes to DOS unchanged. An
        // unreadable setting would make the two disagree, hence the check beforehand.
        config.gus_port = ultrasnd_port(setting).value_or(GUS_PORT);
        config.gus_memory_kb = setup.gus_memory_kb;
        config.environment.push_back("ULTRASND=" + setting);
    }
    if (has_sound_blaster(setup.card)) {
        const std::string setting = setup.blaster.value_or(BLASTER_SETTING);
        config.sound_blaster_port = blaster_port(setting).value_or(SOUND_BLASTER_PORT);
        config.environment.push_back("BLASTER=" + setting);
    }
}
