// The Sound Blaster path under the demo's own four-channel tune (assets/tune.mod).
//
// SoundBlasterPath runs the whole machine: the timer at 9,943 Hz, the mixer's handler with the
// sequencer, the tick handlers and the mix, the DSP device sampled at every period, and the
// hand-over to the BIOS every 548th interrupt. "x_real_time" is virtual seconds played per
// wall-clock second.
//
// The others split the cost per interrupt, on the same tune from its start:
//   SequencerWithoutTickHandlers   rows read, positions published, eight slots dispatched
//   SequencerAndTickHandlers       the same with the tune's tick handlers running
//   SilentDevicePath               the whole machine without mix and DSP
// so: handlers = the second minus the first; mixer with its DSP writes = SoundBlasterPath
// minus SilentDevicePath; the machine (timer, interrupt delivery, hand-over, DAC sampling) =
// SilentDevicePath minus SequencerAndTickHandlers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <sstream>

#include "bench/bench_machine.h"
#include "platform/machine.h"
#include "platform/sound_blaster.h"
#include "sound/core/sound.h"
#include "sound/drivers/mixer.h"
#include "sound/replay/play_row.h"
#include "sound/replay/sequencer.h"

namespace {

constexpr int SECONDS = 60;
constexpr uint64_t INTERRUPTS = uint64_t(SECONDS) * PIT_CLOCK_HZ / MIXER_TIMER_DIVISOR;
constexpr uint64_t COLLECT_EVERY = 140;  // interrupts per frame, as a host collects the DAC

// Runs `work` on the machine with the tune loaded and the mixer's timing prepared; `work` is
// timed, the set-up is not. Returns the wall-clock seconds `work` took.
double with_tune_loaded(bool install, uint16_t mode,
                        const std::function<void(SoundContext&, Machine&)>& work) {
    std::ostringstream quiet;
    MachineConfig config = quiet_config(quiet);
    fit_sound_blaster(config);
    Machine machine(config);
    double seconds = 0;
    machine.run([&](Pc& pc) {
        SoundContext sound(pc);
        if (!load_tune(sound, mode)) throw std::runtime_error("tune.mod");
        mixer_install(sound, 0);
        if (!install) mixer_remove(sound, 0);
        const auto start = std::chrono::steady_clock::now();
        work(sound, machine);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (install) mixer_remove(sound, 0);
    });
    return seconds;
}

// Nanoseconds per interrupt and the speed-up over real time, averaged over the iterations.
void report(benchmark::State& state, double seconds_per_run) {
    state.SetIterationTime(seconds_per_run);
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters["ns/interrupt"].flags = average;
    state.counters["ns/interrupt"].value += seconds_per_run * 1e9 / double(INTERRUPTS);
    state.counters["x_real_time"].flags = average;
    state.counters["x_real_time"].value += double(SECONDS) / seconds_per_run;
}

// The foreground idles through every interrupt and collects the DAC once a frame, as a host
// does; left uncollected, the DAC's buffer would grow and the figures with it.
void idle_and_collect(SoundContext& sound, Machine& machine) {
    uint64_t checksum = 0;
    for (uint64_t i = 0; i < INTERRUPTS; ++i) {
        sound.pc.idle();
        if (i % COLLECT_EVERY == 0)
            for (const SoundBlock& block : machine.sound_blaster()->collect())
                checksum += block.samples.size();
    }
    benchmark::DoNotOptimize(checksum);
}

void SoundBlasterPath(benchmark::State& state) {
    for (auto _ : state) report(state, with_tune_loaded(true, INIT_AUTO, idle_and_collect));
}

void SequencerAndTickHandlers(benchmark::State& state) {
    for (auto _ : state) {
        report(state, with_tune_loaded(false, INIT_AUTO, [](SoundContext& sound, Machine&) {
                   for (uint64_t i = 0; i < INTERRUPTS; ++i) sequencer_step(sound, play_row);
               }));
    }
}

// The same with every row's tick handlers taken out again after the interrupt that read the
// row: what the tick handlers cost is the difference to SequencerAndTickHandlers.
void SequencerWithoutTickHandlers(benchmark::State& state) {
    for (auto _ : state) {
        report(state, with_tune_loaded(false, INIT_AUTO, [](SoundContext& sound, Machine&) {
                   for (uint64_t i = 0; i < INTERRUPTS; ++i) {
                       sequencer_step(sound, play_row);
                       sound.state.sequencer.tick_handler.fill(tick_nothing);
                   }
               }));
    }
}

// The whole machine again with the silent device: the same timer, sequencer and hand-over,
// no mix and no DSP. The difference to SoundBlasterPath is the mixer and its DSP writes.
void SilentDevicePath(benchmark::State& state) {
    for (auto _ : state) report(state, with_tune_loaded(true, INIT_SILENT, idle_and_collect));
}

// Five repetitions of each, reported as mean, median and spread: on a shared machine a single
// run can be slowed by its neighbours, and the median is the figure that stays put.
void five_timed_repetitions(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(SoundBlasterPath)->Apply(five_timed_repetitions);
BENCHMARK(SequencerAndTickHandlers)->Apply(five_timed_repetitions);
BENCHMARK(SequencerWithoutTickHandlers)->Apply(five_timed_repetitions);
BENCHMARK(SilentDevicePath)->Apply(five_timed_repetitions);

BENCHMARK_MAIN();
