// demo_speed: how many times faster than real time the WebAssembly core runs the whole demo,
// headless under node, on each card: the silent device, the Sound Blaster and the UltraSound
// (their sound collected as the page collects it). Each runs five times after one run that
// warms the engine up (its first run pays for compiling); prints one line per card with the
// median and the fastest of the five. The native counterpart is bench/demo_bench.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "demo/demo_main.h"
#include "host/fenwaldo/run_audio.h"
#include "host/headless_runner.h"
#include "host/sound_cards.h"
#include "web/src/program_file.h"

namespace {

struct Run {
    double wall_seconds = 0;
    double virtual_seconds = 0;
    uint64_t frames = 0;
    int status = 0;
};

Run run_once(Card card, const std::filesystem::path& folder, std::ostream& console) {
    MachineConfig config;
    config.standard_output = &console;
    config.dos_directory = folder;
    CardSetup cards;
    cards.card = card;
    fit_cards(config, cards);
    Machine machine(config);
    HeadlessOptions options;
    options.audio = run_audio(machine).source;
    uint64_t frames = 0;
    options.on_frame = [&](const Frame&) { ++frames; };

    const auto start = std::chrono::steady_clock::now();
    const int status = run_headless(machine, demo_main, options);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return {wall.count(), double(machine.now()) / double(TIME_UNITS_PER_SECOND), frames, status};
}

void measure(const char* name, Card card, const std::filesystem::path& folder) {
    constexpr int RUNS = 5;
    std::ostringstream console;  // the program's messages, the same every run
    run_once(card, folder, console);
    std::array<Run, RUNS> runs;
    for (Run& run : runs) run = run_once(card, folder, console);
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.wall_seconds < b.wall_seconds; });
    const Run& median = runs[RUNS / 2];
    const Run& fastest = runs.front();
    std::printf(
        "%-14s %5.0f times real time, median of %d (fastest %.0f; %llu frames, %.1f virtual s "
        "in %.3f s, status %d)\n",
        name, median.virtual_seconds / median.wall_seconds, RUNS,
        fastest.virtual_seconds / fastest.wall_seconds,
        static_cast<unsigned long long>(median.frames), median.virtual_seconds, median.wall_seconds,
        median.status);
}

}  // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fenwaldo-speed-" + std::to_string(::getpid()));
    write_program_file(folder);
    measure("silent device", Card::None, folder);
    measure("Sound Blaster", Card::SoundBlaster, folder);
    measure("UltraSound", Card::Gus, folder);
    std::filesystem::remove_all(folder);
    return 0;
}
