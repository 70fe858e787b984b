// play-module FILE [--render out.wav] [--card both|gus|sb|none] [--gus-memory KB]
//                  [--orders N | --seconds S] [--effects] [--fx "1@2.5s,..."]
#include <unistd.h>

#include <iostream>
#include <stdexcept>
#include <string>

#include "host/play_module/play_module.h"
#include "host/stop_signals.h"
#include "tools/cli/command_line.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/version.h"

int main(int argc, char** argv) {
    catch_stop_signals();
    PlayModuleOptions options;
    CLI::App app{
        "Plays a module of the system's own format, or a ProTracker-style module converted on\n"
        "the way in, on the emulated PC's sound card.",
        "play-module"};
    app.set_version_flag("--version", std::string("play-module ") + FENWALDO_VERSION);
    // Not required by the parser, so that an unknown option is named before a missing file.
    app.add_option("FILE", options.module, "the module file");
    app.add_option("--render", options.render,
                   "write the card's output to this WAV file instead, as fast as possible");
    std::string card = "both";
    app.add_option("--card", card,
                   "the sound cards fitted: both (the UltraSound plays), gus (an UltraSound at "
                   "240h), sb (a Sound Blaster at 220h) or none")
        ->check(one_of({"both", "gus", "sb", "none"}))
        ->capture_default_str();
    app.add_option("--gus-memory", options.cards.gus_memory_kb, "the UltraSound's memory in KB")
        ->check(one_of({"256", "512", "768", "1024"}))
        ->capture_default_str();
    auto* orders = app.add_option("--orders", options.orders,
                                  "play exactly this many order positions, going round the "
                                  "song as often as needed")
                       ->check(whole_number_in(1, PLAY_MODULE_MAX_ORDERS, "order positions"));
    app.add_option("--seconds", options.seconds,
                   "play exactly this many seconds, going round the song as often as needed")
        ->check(number_in(0, PLAY_MODULE_MAX_SECONDS, "seconds", true))
        ->excludes(orders);
    app.add_flag("--effects", options.effects,
                 "load the sound effects; the keys 1..4 play them while the tune runs");
    app.add_option("--fx", options.fx,
                   "play effects at given moments, as in \"1@2.5s,3@4s\" (effect 1..4 at seconds "
                   "after the start); implies --effects");
    app.footer(
        std::string("Without --orders or --seconds the tune plays until it would start over. "
                    "ULTRASND and BLASTER, when set, are passed to DOS and place the cards at the "
                    "ports they name. Ctrl-C, SIGTERM and SIGHUP stop a run at once; an "
                    "unfinished --render file is removed.\n") +
        EXIT_STATUS_HELP);
    if (const auto status = parse_command_line(app, argc, argv)) return *status;
    if (options.module.empty()) {
        std::cerr << "play-module: no module file named (play-module FILE [options]; "
                     "play-module --help lists the options)\n";
        return EXIT_BAD_USAGE;
    }
    options.cards.card = *card_named(card);
    pass_host_settings(options.cards);

    options.live_line = isatty(options.render ? STDERR_FILENO : STDOUT_FILENO) != 0;
    try {
        return play_module(options, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "play-module: " << error.what() << '\n';
        return EXIT_BAD_INPUT;
    }
}
