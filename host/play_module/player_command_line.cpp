/*
 * Turns play-module's arguments into a PlayModuleRun, or into an exit status when the program
 * should end at once. CLI11 fills most fields directly through bound references, while the card
 * name and the mute and solo lists go through local strings converted after parsing. The order of
 * checks matters: files are required even for --info, which then returns before the channel lists
 * and the --render combinations are looked at. channel_list reports a bad entry by exception,
 * caught here and printed as one line.
 */
#include "host/play_module/player_command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "tools/cli/command_line.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/version.h"

namespace {

// Leaves the run empty; the callers print their error line first.
ParsedPlayModuleRun bad_usage() {
    return {std::nullopt, EXIT_BAD_USAGE};
}

}  // namespace

// The options hold references to `run` and to the local strings, so these must stay in place until
// parse_command_line has returned. `run` is moved out only after that.
ParsedPlayModuleRun parse_play_module_run(int argc, char** argv) {
    PlayModuleRun run;
    PlayModuleOptions& options = run.options;
    CLI::App app{
        "Plays modules of the system's own format, or ProTracker-style modules converted on\n"
        "the way in, on the emulated PC's sound card: in a live view on a terminal, or into a\n"
        "file.",
        "play-module"};
    app.set_version_flag("--version", std::string("play-module ") + FENWALDO_VERSION);
    // Not required by the parser, so that an unknown option is named before a missing file.
    app.add_option("FILE", run.files, "the module files, played one after another");
    app.add_flag("--info", run.info,
                 "print what each module holds and how long it plays, and play nothing");
    app.add_flag("--json", run.json, "with --info: as JSON, an array of one object per file");
    app.add_option("--render", options.render,
                   "write the card's output to this file instead, as fast as possible: WAV, FLAC "
                   "or Ogg Vorbis by its extension (.wav, .flac, .ogg), - for a WAV stream on "
                   "standard output");
    // Converted to options.cards.card only at the end, so an --info run keeps that field's
    // default.
    std::string card = "both";
    app.add_option("--card", card,
                   "the sound cards fitted: both (the UltraSound plays), gus (an UltraSound at "
                   "240h), sb (a Sound Blaster at 220h) or none")
        ->check(one_of({"both", "gus", "sb", "none"}))
        ->capture_default_str();
    app.add_option("--gus-memory", options.cards.gus_memory_kb, "the UltraSound's memory in KB")
        ->check(one_of({"256", "512", "768", "1024"}))
        ->capture_default_str();
    // The pointer is kept so that --seconds can exclude this option. The range starts at 1, which
    // leaves 0 in options.orders to mean that no count was given.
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
    app.add_flag("--window", run.window,
                 "show the live view in a window, with an oscilloscope per channel");
    app.add_flag("--shuffle", run.shuffle, "play the files in a random order");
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
    if (const auto status = parse_command_line(app, argc, argv)) return {std::nullopt, *status};
    if (run.files.empty()) {
        std::cerr << "play-module: no module file named (play-module FILE... [options]; "
                     "play-module --help lists the options)\n";
        return bad_usage();
    }
    // --info plays nothing, so what only playing uses is not checked.
    if (run.info) return {std::move(run), EXIT_DONE};
    try {
        if (!mute.empty()) options.muted = channel_list(mute);
        // Solo is the complement of the listed channels: "2" gives 0x02 and so mutes 0xFD, while
        // "1,3" after --mute is stored as it is, 0x05.
        if (!solo.empty()) options.muted = uint8_t(~channel_list(solo));
    } catch (const std::invalid_argument& error) {
        // --mute and --solo exclude each other, so a non-empty mute text tells whose list threw.
        std::cerr << "play-module: " << (mute.empty() ? "--solo " : "--mute ")
                  << (mute.empty() ? solo : mute) << ": " << error.what() << '\n';
        return bad_usage();
    }
    if (options.render && run.window) {
        std::cerr << "play-module: --render writes a file and shows nothing; not with --window\n";
        return bad_usage();
    }
    // play_playlist passes the same render path for each file, so several files would share one
    // output.
    if (options.render && run.files.size() > 1) {
        std::cerr << "play-module: --render writes the sound of one file; " << run.files.size()
                  << " were named\n";
        return bad_usage();
    }
    // Dereferenced without a test because the check on --card admits only four names; a name added
    // there must be known to card_named too.
    options.cards.card = *card_named(card);
    return {std::move(run), EXIT_DONE};
}

// Entries are combined by OR, so a repeated channel counts once: "1,3,3" gives 0x05. Spaces are
// not trimmed, so "1, 3" is refused at " 3".
uint8_t channel_list(const std::string& list) {
    uint8_t channels = 0;
    std::istringstream entries(list);
    std::string entry;
    // getline yields nothing after a final comma, so "1," reads as "1", but "1,,3" fails on its
    // empty middle entry.
    while (std::getline(entries, entry, ',')) {
        const bool digit = entry.size() == 1 && entry[0] >= '1' && entry[0] <= '8';
        if (!digit) throw std::invalid_argument("\"" + entry + "\" is not a channel number 1..8");
        channels |= uint8_t(1u << (entry[0] - '1'));
    }
    if (channels == 0) throw std::invalid_argument("no channel given");
    return channels;
}
