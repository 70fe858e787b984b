// play-module: plays a module file of the system's own format, or a ProTracker-style module
// converted on the way in, on the emulated PC, through the host's sound device or into a WAV
// file of the card's own output: 16-bit stereo at the GF1's rate from the UltraSound, 8-bit
// mono at the timer rate from the Sound Blaster's DAC.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "host/play_module/live_view.h"
#include "host/play_module/player_keys.h"
#include "host/sound_cards.h"

// The longest runs the options ask for: a day, and as many order positions as a long song
// plays in one.
constexpr double PLAY_MODULE_MAX_SECONDS = 24 * 3600;
constexpr uint32_t PLAY_MODULE_MAX_ORDERS = 100000;

struct PlayModuleOptions {
    std::filesystem::path module;
    // Headless, as fast as possible, into this WAV file of the playing card's output.
    std::optional<std::filesystem::path> render;
    CardSetup cards;  // both by default: the UltraSound plays
    // Order positions to play, or a time: exactly that, going round the song as often as
    // needed. With neither, the run stops before the song would repeat.
    uint32_t orders = 0;
    std::optional<double> seconds;
    bool live_line = false;  // a position line (playing) or progress bar (rendering)
    // Sound effects: the built-in sample file's samples go into slots 32.., and the keys 1..4
    // (in the live view) play them on effect channels 8..11 while the tune runs.
    bool effects = false;
    // Effect triggers, "1@2.5s,3@4s" (see fx_script.h); implies `effects`.
    std::optional<std::string> fx;
    uint8_t muted = 0;    // --mute, --solo: bit k mutes music channel k
    bool repeat = false;  // play on when the song would start over
    // Live playback: the view that shows it and takes its keys, kept from file to file; none
    // for a position line on `out` (when live_line is set).
    LiveView* view = nullptr;
    size_t file_number = 1;  // in the playlist, for the view
    size_t file_count = 1;
    // A render ends after this much of the tune whatever --orders asks (status 3), well inside
    // the virtual clock's range of about 170 hours.
    double render_limit_seconds = PLAY_MODULE_MAX_SECONDS;
};

struct PlayResult {
    int exit_code = 0;
    std::optional<PlayerExit> asked;  // a key ended the playback: what it asked for
};

// The DOS console goes to `out`; errors and the progress bar to `err`. Returns the process's
// exit status (exit_status.h): 0 after playing, 1 when the module or the effects cannot be
// used or the output cannot be written, 2 when the options or the host's card settings do not
// fit together, 3 when a render reached its limit (the file is kept), 128 + n when signal n
// stopped the run (stop_signals.h). A render that does
// not end well leaves no file. play_file also says whether a key of the live view ended it.
PlayResult play_file(const PlayModuleOptions& options, std::ostream& out, std::ostream& err);
int play_module(const PlayModuleOptions& options, std::ostream& out, std::ostream& err);
