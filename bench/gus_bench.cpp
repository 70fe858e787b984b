// The whole UltraSound path on the emulated machine: the 1,250.7 Hz timer handler with the
// sequencer and the GUS row code programming the card, and the GF1 mixing its voices at
// 41,160 Hz stereo, for the demo's tune. The host collects the card's stream as a front end
// would. "virtual_s_per_s" is virtual seconds of music per wall-clock second: the speed-up
// over real time.
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench/bench_machine.h"
#include "platform/gf1.h"
#include "platform/machine.h"
#include "sound/core/sound.h"
#include "sound/drivers/gus_driver.h"

namespace {

constexpr VirtualTime MUSIC_TIME = 60 * TIME_UNITS_PER_SECOND;
constexpr int COLLECT_EVERY = 18;  // timer interrupts, about one collection per video frame

void gus_path(benchmark::State& state) {
    double virtual_seconds = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        std::ostringstream quiet;
        MachineConfig config = quiet_config(quiet);
        fit_gus(config);
        Machine machine(config);
        Gf1& card = *machine.gf1();
        machine.run([&](Pc& pc) {
            SoundContext sound(pc);
            if (!load_tune(sound, INIT_QUIET)) state.SkipWithError("no tune");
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
    state.counters["virtual_s_per_s"] =
        benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
    state.counters["frames"] =
        benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}

BENCHMARK(gus_path)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
