// play-module FILE [--render out.wav] [--card both|gus|sb|none] [--gus-memory KB]
//                  [--orders N | --seconds S] [--effects] [--fx "1@2.5s,..."]
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <stdexcept>
#include <string>

#include "host/play_module/play_module.h"

int main(int argc, char** argv) {
    PlayModuleOptions options;
    CLI::App app{
        "Plays a module of the system's own format, or a ProTracker-style module converted on\n"
        "the way in, on the emulated PC's sound card."};
    app.add_option("FILE", options.module, "the module file")->required();
    app.add_option("--render", options.render,
                   "write the card's output to this WAV file instead, as fast as possible");
    std::string card = "both";
    app.add_option("--card", card,
                   "the sound cards fitted: both (the UltraSound plays), gus (an UltraSound at "
                   "240h), sb (a Sound Blaster at 220h) or none")
        ->check(CLI::IsMember({"both", "gus", "sb", "none"}))
        ->capture_default_str();
    app.add_option("--gus-memory", options.cards.gus_memory_kb, "the UltraSound's memory in KB")
        ->check(CLI::IsMember({256, 512, 768, 1024}))
        ->capture_default_str();
    auto* orders = app.add_option("--orders", options.orders, "play this many order positions")
                       ->check(CLI::PositiveNumber);
    app.add_option("--seconds", options.seconds, "play this many seconds")
        ->check(CLI::PositiveNumber)
        ->excludes(orders);
    app.add_flag("--effects", options.effects,
                 "load the sound effects; the keys 1..4 play them while the tune runs");
    app.add_option("--fx", options.fx,
                   "play effects at given moments, as in \"1@2.5s,3@4s\" (effect 1..4 at seconds "
                   "after the start); implies --effects");
    app.footer(
        "Without --orders or --seconds the tune plays until it would start over. ULTRASND and "
        "BLASTER, when set, are passed to DOS and place the cards at the ports they name.");
    CLI11_PARSE(app, argc, argv);
    options.cards.card = *card_named(card);
    pass_host_settings(options.cards);

    options.live_line = isatty(options.render ? STDERR_FILENO : STDOUT_FILENO) != 0;
    try {
        return play_module(options, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "play-module: " << error.what() << '\n';
        return 1;
    }
}
