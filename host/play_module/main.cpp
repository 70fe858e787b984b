// play-module FILE... [--render out.wav|.flac|.ogg|-] [--card both|gus|sb|none]
//                     [--gus-memory KB] [--orders N | --seconds S] [--mute LIST | --solo LIST]
//                     [--repeat] [--shuffle] [--window] [--effects] [--fx "1@2.5s,..."]
// play-module --info [--json] FILE...
#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/play_module/module_info.h"
#include "host/play_module/play_module.h"
#include "host/play_module/player_window_part.h"
#include "host/play_module/playlist.h"
#include "host/play_module/terminal_view.h"
#include "host/sdl_runner.h"
#include "host/stop_signals.h"
#include "tools/cli/command_line.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/version.h"

int main(int argc, char** argv) {
    catch_stop_signals();
    PlayModuleOptions options;
    CLI::App app{
        "Plays modules of the system's own format, or ProTracker-style modules converted on\n"
        "the way in, on the emulated PC's sound card: in a live view on a terminal, or into a\n"
        "file.",
        "play-module"};
    app.set_version_flag("--version", std::string("play-module ") + FENWALDO_VERSION);
    // Not required by the parser, so that an unknown option is named before a missing file.
    std::vector<std::filesystem::path> files;
    app.add_option("FILE", files, "the module files, played one after another");
    bool info = false;
    bool json = false;
    app.add_flag("--info", info,
                 "print what each module holds and how long it plays, and play nothing");
    app.add_flag("--json", json, "with --info: as JSON, an array of one object per file");
    app.add_option("--render", options.render,
                   "write the card's output to this file instead, as fast as possible: WAV, FLAC "
                   "or Ogg Vorbis by its extension (.wav, .flac, .ogg), - for a WAV stream on "
                   "standard output");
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
    std::string mute, solo;
    auto* mute_option =
        app.add_option("--mute", mute, "mute these channels, as in 1,3 (channels 1..8)");
    app.add_option("--solo", solo, "play only these channels, as in 2 or 1,4")
        ->excludes(mute_option);
    app.add_flag("--repeat", options.repeat,
                 "play each song again and again, its own loop points honoured, until stopped");
    bool window = false;
    app.add_flag("--window", window,
                 "show the live view in a window, with an oscilloscope per channel");
    bool shuffle = false;
    app.add_flag("--shuffle", shuffle, "play the files in a random order");
    app.add_flag("--effects", options.effects,
                 "load the sound effects; the keys 1..4 play them while the tune runs");
    app.add_option("--fx", options.fx,
                   "play effects at given moments, as in \"1@2.5s,3@4s\" (effect 1..4 at seconds "
                   "after the start); implies --effects");
    app.footer(
        std::string("Without --orders, --seconds or --repeat the tune plays until it would start "
                    "over. On a terminal the live view takes keys (? lists them): Space pause, "
                    "Left/Right order, +/- level, F1..F8 mute, Shift+F1..F8 solo, n/p file, q "
                    "quit. ULTRASND and BLASTER, when set, are passed to DOS and place the cards "
                    "at the ports they name (210h to 280h). Ctrl-C, SIGTERM and SIGHUP stop a run "
                    "at once; an unfinished --render file is removed.\n") +
        EXIT_STATUS_HELP);
    if (const auto status = parse_command_line(app, argc, argv)) return *status;
    if (files.empty()) {
        std::cerr << "play-module: no module file named (play-module FILE... [options]; "
                     "play-module --help lists the options)\n";
        return EXIT_BAD_USAGE;
    }
    if (info) return print_module_info(files, json, std::cout, std::cerr);
    try {
        if (!mute.empty()) options.muted = channel_list(mute);
        if (!solo.empty()) options.muted = uint8_t(~channel_list(solo));
    } catch (const std::invalid_argument& error) {
        std::cerr << "play-module: " << (mute.empty() ? "--solo " : "--mute ")
                  << (mute.empty() ? solo : mute) << ": " << error.what() << '\n';
        return EXIT_BAD_USAGE;
    }
    if (options.render && window) {
        std::cerr << "play-module: --render writes a file and shows nothing; not with --window\n";
        return EXIT_BAD_USAGE;
    }
    if (options.render && files.size() > 1) {
        std::cerr << "play-module: --render writes the sound of one file; " << files.size()
                  << " were named\n";
        return EXIT_BAD_USAGE;
    }
    options.cards.card = *card_named(card);
    pass_host_settings(options.cards);

    std::random_device seed;
    std::mt19937 random(seed());
    files = playing_order(std::move(files), shuffle, random);
    const bool terminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
    options.live_line = isatty(options.render ? STDERR_FILENO : STDOUT_FILENO) != 0;
    try {
        if (window) {
            if (!display_available()) {
                std::cerr << "play-module: there is no display to open a window on; without "
                             "--window it plays in the terminal\n";
                return EXIT_BAD_INPUT;
            }
            const std::unique_ptr<LiveView> view = open_player_window("play-module");
            options.view = view.get();
            return play_playlist(files, options, std::cout, std::cerr);
        }
        if (options.render || !terminal) return play_playlist(files, options, std::cout, std::cerr);
        // The view owns the terminal: what the player says goes there once the view is closed.
        std::ostringstream said;
        int result = 0;
        {
            TerminalView view;
            options.view = &view;
            result = play_playlist(files, options, said, said);
        }
        std::cerr << said.str();
        return result;
    } catch (const std::exception& error) {
        std::cerr << "play-module: " << error.what() << '\n';
        return EXIT_BAD_INPUT;
    }
}
