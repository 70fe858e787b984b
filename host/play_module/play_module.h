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

#include "host/sound_cards.h"

struct PlayModuleOptions {
    std::filesystem::path module;
    // Headless, as fast as possible, into this WAV file of the playing card's output.
    std::optional<std::filesystem::path> render;
    CardSetup cards;                // both by default: the UltraSound plays
    uint32_t orders = 0;            // order positions to play; 0 = until the song would repeat
    std::optional<double> seconds;  // or a time to play
    bool live_line = false;         // a position line (playing) or progress bar (rendering)
    // Sound effects: the built-in sample file's samples go into slots 32.., and the keys 1..4
    // (in the window) play them on effect channels 8..11 while the tune runs.
    bool effects = false;
    // Effect triggers, "1@2.5s,3@4s" (see fx_script.h); implies `effects`.
    std::optional<std::string> fx;
};

// The DOS console goes to `out`; errors and the progress bar to `err`. Returns the process's
// exit code: 0 after playing, 1 when the file cannot be read, the options do not fit together
// or the module or the effects do not load.
int play_module(const PlayModuleOptions& options, std::ostream& out, std::ostream& err);
