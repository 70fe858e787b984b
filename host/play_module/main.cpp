// play-module FILE [--render out.wav] [--card sb|none] [--orders N | --seconds S]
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
        "the way in, on the emulated PC's Sound Blaster."};
    app.add_option("FILE", options.module, "the module file")->required();
    app.add_option("--render", options.render,
                   "write the DAC's output to this 8-bit WAV file instead, as fast as possible");
    std::string card = "sb";
    app.add_option("--card", card, "the sound card fitted: sb (a Sound Blaster at 220h) or none")
        ->check(CLI::IsMember({"sb", "none"}))
        ->capture_default_str();
    auto* orders = app.add_option("--orders", options.orders, "play this many order positions")
                       ->check(CLI::PositiveNumber);
    app.add_option("--seconds", options.seconds, "play this many seconds")
        ->check(CLI::PositiveNumber)
        ->excludes(orders);
    app.footer("Without --orders or --seconds the tune plays until it would start over.");
    CLI11_PARSE(app, argc, argv);
    options.card = card == "sb" ? Card::SoundBlaster : Card::None;

    options.live_line = isatty(options.render ? STDERR_FILENO : STDOUT_FILENO) != 0;
    try {
        return play_module(options, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "play-module: " << error.what() << '\n';
        return 1;
    }
}
