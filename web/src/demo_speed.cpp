// demo_speed: how many times faster than real time the WebAssembly core runs the whole demo,
// headless under node, on each card: the silent device, the Sound Blaster and the UltraSound
// (their sound collected as the page collects it). Each runs three times and the fastest
// counts (the first pays for the engine's compiling). Prints one line per card; the native
// counterpart is bench/demo_bench.
#include <unistd.h>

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
    constexpr int RUNS = 3;
    std::ostringstream console;  // the program's messages, the same every run
    Run best;
    for (int k = 0; k < RUNS; ++k) {
        const Run run = run_once(card, folder, console);
        if (k == 0 || run.wall_seconds < best.wall_seconds) best = run;
    }
    std::printf("%-14s %5.0f times real time (%llu frames, %.1f virtual s in %.3f s, status %d)\n",
                name, best.virtual_seconds / best.wall_seconds,
                static_cast<unsigned long long>(best.frames), best.virtual_seconds,
                best.wall_seconds, best.status);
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
