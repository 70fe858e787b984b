// The whole UltraSound path on the emulated machine: the 1,250.7 Hz timer handler with the
// sequencer and the GUS row code programming the card, and the GF1 mixing its voices at
// 41,160 Hz stereo, for the demo's tune. The host collects the card's stream as a front end
// would. "virtual_s_per_s" is virtual seconds of music per wall-clock second: the speed-up
// over real time. Then one voice's mixing of 1,024 frames (a note near the tune's pitch, a fast
// one that needs a gather with AVX2, and one that needs it with AVX-512 too), by the way this
// processor gets (AVX-512 or AVX2 where it has them) and by the plain way; the ratio is printed
// from the medians of five repetitions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <vector>

#include "bench/bench_machine.h"
#include "bench/median_reporter.h"
#include "platform/gf1.h"
#include "platform/gf1_mix.h"
#include "platform/gf1_registers.h"
#include "platform/gf1_voice.h"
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
                for (const SoundBlock& block : card.collect()) frames += block.frames();
            }
            gus_remove(sound, 0);
        });
        for (const SoundBlock& block : card.collect()) frames += block.frames();
        virtual_seconds += double(MUSIC_TIME) / double(TIME_UNITS_PER_SECOND);
    }
    state.counters["virtual_s_per_s"] =
        benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
    state.counters["frames"] =
        benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}

// Mixes a voice's 1,024 frames at `state.range(0)` (the step, 1/512 byte a frame) into the
// buffers, as the chip does for every voice heard.
void voice_stretch(benchmark::State& state, Gf1MixStretch mix) {
    std::vector<uint8_t> memory(gf1::DRAM_SIZE + 1 + MIX_READ_SLACK);
    std::mt19937 random(1);
    for (uint8_t& byte : memory) byte = uint8_t(random());
    std::vector<int32_t> left(MAX_RENDER_FRAMES), right(MAX_RENDER_FRAMES);
    const auto step = uint32_t(state.range(0));
    for (auto _ : state) {
        mix({memory.data(), 1000 << gf1::FRACTION_BITS, step, MAX_RENDER_FRAMES, 1 << 22, 1 << 21},
            left.data(), right.data(), false);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
}

constexpr int REPETITIONS = 5;
BENCHMARK(gus_path)->Repetitions(REPETITIONS)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(voice_stretch, this_processor, gf1_mix_for_this_processor())
    ->Arg(104)
    ->Arg(1500)
    ->Arg(3000)
    ->Repetitions(REPETITIONS);
BENCHMARK_CAPTURE(voice_stretch, plain, &gf1_mix_plain)
    ->Arg(104)
    ->Arg(1500)
    ->Arg(3000)
    ->Repetitions(REPETITIONS);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* way = gf1_mix_avx512_available() ? "AVX-512"
                      : gf1_mix_avx2_available() ? "AVX2"
                                                 : "plain (no AVX2 here)";
    for (const char* step : {"104", "1500", "3000"}) {
        const double fast = reporter[std::string("voice_stretch/this_processor/") + step].cpu;
        const double plain = reporter[std::string("voice_stretch/plain/") + step].cpu;
        if (fast > 0 && plain > 0) {
            std::printf("voice mix at step %s, %s: %.2f times as fast as the plain way\n", step,
                        way, plain / fast);
        }
    }
    benchmark::Shutdown();
    return 0;
}
