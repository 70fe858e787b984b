// The demo's command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/sound_cards.h"
#include "host/video_file.h"
#include "platform/machine.h"
#include "tools/cli/exit_status.h"

// The longest headless run --max-seconds allows: a virtual day, well inside the virtual
// clock's range (about 170 hours).
constexpr double MAX_RUN_SECONDS = 24 * 3600;

// Which frames a headless run saves as PNG.
struct FrameSelection {
    bool all = false;
    std::set<uint64_t> numbers;
    bool wants(uint64_t frame) const { return all || numbers.count(frame) != 0; }
};

struct DemoOptions {
    std::optional<std::filesystem::path> render_directory;  // headless when set
    std::optional<std::filesystem::path> video_file;        // headless too when set
    VideoSettings video;
    FrameSelection frames;
    std::vector<KeyEvent> keys;
    double max_seconds = 600;  // virtual, headless runs only; at most MAX_RUN_SECONDS
    CardSetup cards;           // both by default: the UltraSound plays
    std::optional<std::filesystem::path> dos_directory;
    bool fullscreen = false;
    int scale = 0;
    bool exit_at_end = false;  // the window closes with the program instead of waiting for a key

    bool headless() const { return render_directory || video_file; }
};

// After the program ends, a headless run goes on this many frames (two seconds), so its last
// screen, the closing line, is seen in the frames and the video.
constexpr uint64_t END_SCREEN_FRAMES = 140;

struct ParsedOptions {
    std::optional<DemoOptions> options;  // empty when the program should end at once
    int exit_code = 0;  // then: 0 after --help or --version, EXIT_BAD_USAGE for bad options
};

// Reads the command line; prints help, the version or what is wrong with it.
ParsedOptions parse_options(int argc, char** argv);

// The machine the demo runs on: its DOS current directory (by default `program_folder`, the
// folder that holds the program file), the cards and their environment, the scripted keys.
MachineConfig machine_config(const DemoOptions& options,
                             const std::filesystem::path& program_folder);
