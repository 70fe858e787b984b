// Runs the whole demo headless on a machine built explicitly for the test, and keeps what a
// viewer would notice: each frame's number, time, mode, palette and picture digest, the
// console text, standard error and the exit status.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/fenwaldo/scene_watch.h"
#include "host/sound_cards.h"
#include "platform/machine.h"

struct FrameRecord {
    uint64_t number = 0;
    VirtualTime time = 0;
    uint8_t video_mode = 0;
    uint64_t digest = 0;
};

struct DemoRun {
    int status = -1;
    std::vector<FrameRecord> frames;
    SceneChanges scenes;
    std::string console;
    std::string errors;
    VirtualTime end_time = 0;
};

struct DemoSetup {
    std::filesystem::path dos_directory = FENWALDO_BINARY_DIR;  // where Fenwaldo.exe was built
    Card card = Card::None;                                     // the silent device by default
    std::vector<KeyEvent> keys;
    // Called with every frame, for checks that need the picture itself.
    std::function<void(const Frame&)> on_frame;
    // Frames after the program's end, as the front end's headless runs have them.
    uint64_t end_screen_frames = 0;
};

MachineConfig demo_machine_config(const DemoSetup& setup);
DemoRun run_demo(const DemoSetup& setup = {});
