// play-module FILE... [--render out.wav|.flac|.ogg|-] [--card both|gus|sb|none]
//                     [--gus-memory KB] [--orders N | --seconds S] [--mute LIST | --solo LIST]
//                     [--repeat] [--shuffle] [--window] [--effects] [--fx "1@2.5s,..."]
// play-module --info [--json] FILE...
#include <unistd.h>

#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/play_module/module_info.h"
#include "host/play_module/play_module.h"
#include "host/play_module/player_command_line.h"
#include "host/play_module/player_window_part.h"
#include "host/play_module/playlist.h"
#include "host/play_module/terminal_view_part.h"
#include "host/sdl_runner.h"
#include "host/stop_signals.h"
#include "tools/cli/exit_status.h"

int main(int argc, char** argv) {
    catch_stop_signals();
    ParsedPlayModuleRun parsed = parse_play_module_run(argc, argv);
    // Without a run to do, the parser's exit code is the program's.
    if (!parsed.run) return parsed.exit_code;
    // These names refer into parsed, so the changes to files and options below are made in the
    // parsed run itself.
    auto& [options, files, info, json, window, shuffle] = *parsed.run;
    if (info) return print_module_info(files, json, std::cout, std::cerr);
    pass_host_settings(options.cards);

    std::random_device seed;
    std::mt19937 random(seed());
    files = playing_order(std::move(files), shuffle, random);
    const bool terminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
    // A render may send its audio to standard output, so its progress goes to standard error, and
    // that is the stream to test.
    options.live_line = isatty(options.render ? STDERR_FILENO : STDOUT_FILENO) != 0;
    try {
        if (window) {
            if (!display_available()) {
                std::cerr << "play-module: there is no display to open a window on; without "
                             "--window it plays in the terminal\n";
                return EXIT_BAD_INPUT;
            }
            // options.view is a bare pointer, so the owner here must outlive the play_playlist
            // call.
            const std::unique_ptr<LiveView> view = open_player_window("play-module");
            options.view = view.get();
            return play_playlist(files, options, std::cout, std::cerr);
        }
        // A render draws no view, and the terminal view needs both ends: input for the keys and
        // output for the screen.
        if (options.render || !terminal) return play_playlist(files, options, std::cout, std::cerr);
        // The view owns the terminal: what the player says goes there once the view is closed.
        std::ostringstream said;
        int result = 0;
        {
            // The inner block destroys the view before the collected text is printed. options.view
            // is left pointing at a destroyed object, so it must not be used after the block.
            const std::unique_ptr<LiveView> view = open_terminal_view();
            options.view = view.get();
            result = play_playlist(files, options, said, said);
        }
        std::cerr << said.str();
        return result;
    } catch (const std::exception& error) {
        // Unwinding has already destroyed any open view by now, so the message is printed after it
        // is gone.
        std::cerr << "play-module: " << error.what() << '\n';
        return EXIT_BAD_INPUT;
    }
}
