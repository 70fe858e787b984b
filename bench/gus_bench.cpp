// The whole UltraSound path on the emulated machine: the 1,250.7 Hz timer handler with the
// sequencer and the GUS row code programming the card, and the GF1 mixing its voices at
// 41,160 Hz stereo, for the demo's tune. The host collects the card's stream as a front end
// would. "virtual_s_per_s" is virtual seconds of music per wall-clock second: the speed-up
// over real time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gf1.h"
#include "platform/machine.h"
#include "sound/core/sound.h"
#include "sound/drivers/gus_driver.h"

namespace {

constexpr VirtualTime MUSIC_TIME = 60 * TIME_UNITS_PER_SECOND;
constexpr int COLLECT_EVERY = 18;  // timer interrupts, about one collection per video frame

// A DOS directory whose program file is the tune alone, the module at offset 0.
std::filesystem::path tune_directory() {
    const auto source = std::filesystem::path(__FILE__).parent_path().parent_path();
    const auto directory =
        std::filesystem::temp_directory_path() / ("gus_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    std::filesystem::copy_file(source / "assets" / "tune.mod", directory / "FENWALDO.EXE",
                               std::filesystem::copy_options::overwrite_existing);
    return directory;
}

void gus_path(benchmark::State& state) {
    const std::filesystem::path directory = tune_directory();
    double virtual_seconds = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        std::ostringstream quiet;
        MachineConfig config;
        config.dos_directory = directory;
        config.standard_output = &quiet;
        config.standard_error = &quiet;
        config.gus_port = 0x240;
        config.environment = {"ULTRASND=240,3,3,5,5"};
        Machine machine(config);
        Gf1& card = *machine.gf1();
        machine.run([&](Pc& pc) {
            SoundContext sound(pc);
            sound_init(sound, INIT_QUIET);
            if (sound_load_module(sound, 0) != LOAD_OK) state.SkipWithError("no tune");
            gus_install(sound, 0);
            const VirtualTime end = machine.now() + MUSIC_TIME;
            for (int n = 1; machine.now() < end; ++n) {
                pc.idle();
                if (n % COLLECT_EVERY != 0) continue;
                for (const Gf1Audio& block : card.collect()) frames += block.frames();
            }
            gus_remove(sound, 0);
        });
        for (const Gf1Audio& block : card.collect()) frames += block.frames();
        virtual_seconds += double(MUSIC_TIME) / double(TIME_UNITS_PER_SECOND);
    }
    std::filesystem::remove_all(directory);
    state.counters["virtual_s_per_s"] =
        benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
    state.counters["frames"] =
        benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}

BENCHMARK(gus_path)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
