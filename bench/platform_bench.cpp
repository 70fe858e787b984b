// The machine's time loop under the load the demo puts on it: a 9,943 Hz timer handler that
// only acknowledges, and a foreground that waits for the retrace, for 10,000 frames.
// "virtual_s_per_s" is virtual seconds run per wall-clock second: the speed-up over real time.
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench/bench_machine.h"
#include "platform/machine.h"

namespace {

constexpr int FRAMES = 10'000;

void acknowledge(void* context) {
    static_cast<Pc*>(context)->out(0x20, 0x20);
}

// The demo's timer: 1,193,182 / 120 interrupts a second, each only acknowledged.
void start_acknowledging_timer(Pc& pc) {
    pc.set_vector(8, pc.far_address(&acknowledge, &pc));
    pc.cli();
    pc.out(0x43, 0x36);
    pc.out(0x40, 120);
    pc.out(0x40, 0);
    pc.sti();
}

void wait_vertical_retrace(Pc& pc) {
    while (pc.in(0x3DA) & 8) {
    }
    while (!(pc.in(0x3DA) & 8)) {
    }
}

void timer_and_retrace_loop(benchmark::State& state) {
    double virtual_seconds = 0;
    uint64_t interrupts = 0;
    for (auto _ : state) {
        std::ostringstream quiet;
        Machine machine(quiet_config(quiet));
        machine.run([](Pc& pc) {
            start_acknowledging_timer(pc);
            for (int frame = 0; frame < FRAMES; ++frame) wait_vertical_retrace(pc);
        });
        virtual_seconds += double(machine.now()) / double(TIME_UNITS_PER_SECOND);
        interrupts += machine.timer_interrupts_delivered();
    }
    state.counters["virtual_s_per_s"] =
        benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
    state.counters["interrupts"] =
        benchmark::Counter(double(interrupts), benchmark::Counter::kAvgIterations);
}

BENCHMARK(timer_and_retrace_loop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cost of one port access (an unclaimed port) with the 9,943 Hz handler running.
void port_access(benchmark::State& state) {
    std::ostringstream quiet;
    Machine machine(quiet_config(quiet));
    machine.run([&](Pc& pc) {
        start_acknowledging_timer(pc);
        for (auto _ : state) benchmark::DoNotOptimize(pc.in(0x300));
    });
}

BENCHMARK(port_access);

}  // namespace

BENCHMARK_MAIN();
