// intonation: how in tune a module plays on the emulated cards, note by note.
//
// Renders each channel of the module alone on the UltraSound and on the Sound Blaster, measures
// the pitch of every sustained note and prints a table: each note against equal temperament
// and against the card's own tuning (the median of its notes), then the range per sample.

#include <cstdio>
#include <string>

#include "tools/cli/command_line.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/version.h"
#include "tools/intonation/intonation.h"
#include "tools/modconv/file_bytes.h"
#include "tools/samples.h"

int main(int argc, char** argv) {
    CLI::App app{
        "Measures the intonation of a module in the system's own format as each emulated card\n"
        "plays it: every sustained note (of a looping sample) against equal temperament and\n"
        "against the card's own tuning, the median of its notes. Samples named like the demo\n"
        "tune's instruments sound their base note at index 47, all others C-4.",
        "intonation"};
    std::string path;
    std::string card = "both";
    bool summary = false;
    app.set_version_flag("--version", std::string("intonation ") + FENWALDO_VERSION);
    app.add_option("module", path, "module to measure")->required();
    app.add_option("--card", card, "the card to play it on: gus, sb or both")
        ->check(one_of({"gus", "sb", "both"}));
    app.add_flag("--summary", summary, "print only the medians and the range of each sample");
    app.footer(EXIT_STATUS_HELP);
    if (const auto status = parse_command_line(app, argc, argv)) return *status;

    std::string error;
    const auto module = modconv::read_file_bytes(path, error);
    if (!module) {
        std::fprintf(stderr, "intonation: %s: %s\n", path.c_str(), error.c_str());
        return EXIT_BAD_INPUT;
    }
    BaseNotes base_notes;
    for (const Voice& voice : synthesise_voices())
        base_notes.emplace_back(voice.name, voice.base_note);
    try {
        read_module_shape(*module);  // a file that is no module is named before any playing
        for (Card c : {Card::UltraSound, Card::SoundBlaster}) {
            if (card == (c == Card::UltraSound ? "sb" : "gus")) continue;
            std::fprintf(stderr, "intonation: playing %s on the %s...\n", path.c_str(),
                         card_name(c));
            const Intonation intonation = measure_intonation(*module, c, base_notes);
            const std::string text =
                summary ? intonation_summary(intonation) : intonation_table(intonation);
            std::fputs(text.c_str(), stdout);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "intonation: %s: %s\n", path.c_str(), failure.what());
        return EXIT_BAD_INPUT;
    }
    return EXIT_DONE;
}
