// The presentation's cost. Each scene's per-frame composition against a plain 64,000-byte copy
// in the same run (the memory-bound floor): scenes one and two should stay within 4 times the
// copy, scene three (a gather per pixel) within 20 times. Then the whole demo headless on the
// silent device, every frame composed and none encoded: "virtual_s_per_s" is its speed-up over
// real time (at least 300 wanted).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bench/bench_machine.h"
#include "demo/demo_main.h"
#include "demo/floor_scene.h"
#include "demo/glow_scene.h"
#include "demo/image_areas.h"
#include "demo/scene_sequence.h"
#include "demo/text_lines.h"
#include "demo/wave_scene.h"
#include "platform/machine.h"

namespace {

// The drawing needs no machine; this one only has to exist.
struct Scene {
    std::ostringstream quiet;
    std::unique_ptr<Machine> machine;
    std::unique_ptr<Presentation> p;
    Scene() {
        machine = std::make_unique<Machine>(quiet_config(quiet));
        p = std::make_unique<Presentation>(*machine);
    }
};

void plain_copy(benchmark::State& state) {
    Scene scene;
    std::array<uint8_t, SCREEN_BYTES> target{};
    for (auto _ : state) {
        std::memcpy(target.data(), scene.p->FrameBuffer.data(), SCREEN_BYTES);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

void glow_frame(benchmark::State& state) {
    Scene scene;
    Presentation& p = *scene.p;
    for (auto _ : state) {
        p.state.sprite_offset = uint16_t(path_word(p.state.path_index) - PATH_TO_SPRITE_CORNER);
        blend_sprite_max(p);
        decay_frame(p);
        draw_text_line(p, TEXT_LINES[0]);
        p.state.path_index = uint16_t((p.state.path_index + PATH_STEP) & PATH_INDEX_MASK);
        benchmark::DoNotOptimize(p.FrameBuffer.data());
        benchmark::ClobberMemory();
    }
}

void floor_frame(benchmark::State& state) {
    Scene scene;
    Presentation& p = *scene.p;
    p.state.row_divisor = FLOOR_ROW_DIVISOR;
    p.state.floor_row_limit = FLOOR_ROW_LIMIT;
    build_row_table(p);
    for (auto _ : state) {
        p.state.scroll_y = uint16_t((p.state.scroll_y - 1) & TILE_MASK);
        p.state.scroll_x = uint16_t((p.state.scroll_x + 1) & TILE_MASK);
        p.FrameBuffer.fill(0);
        shift_texture(p);
        draw_floor(p);
        for (size_t line = 1; line < 6; ++line) draw_text_line(p, TEXT_LINES[line]);  // all five
        benchmark::DoNotOptimize(p.FrameBuffer.data());
        benchmark::ClobberMemory();
    }
}

void wave_frame(benchmark::State& state) {
    Scene scene;
    Presentation& p = *scene.p;
    p.state.zoom_ramp = 128;
    for (auto _ : state) {
        draw_wave_picture(p);
        p.state.wave_phase = uint16_t((p.state.wave_phase + 1) & 0xFF);
        benchmark::DoNotOptimize(p.FrameBuffer.data());
        benchmark::ClobberMemory();
    }
}

void whole_demo_silent(benchmark::State& state) {
    double virtual_seconds = 0;
    for (auto _ : state) {
        std::ostringstream quiet;
        Machine machine(quiet_config(quiet, FENWALDO_PROGRAM_FOLDER));
        int status = machine.run(demo_main);
        if (status != 0) state.SkipWithError("the demo did not end with status 0");
        virtual_seconds += double(machine.now()) / double(TIME_UNITS_PER_SECOND);
    }
    state.counters["virtual_s_per_s"] =
        benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
}

BENCHMARK(plain_copy);
BENCHMARK(glow_frame);
BENCHMARK(floor_frame);
BENCHMARK(wave_frame);
BENCHMARK(whole_demo_silent)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's time per iteration, so the scenes can be set against the copy.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double copy = reporter.nanoseconds["plain_copy"];
    if (copy > 0) {
        const std::pair<const char*, double> limits[] = {
            {"glow_frame", 4}, {"floor_frame", 4}, {"wave_frame", 20}};
        for (const auto& [name, limit] : limits) {
            if (!reporter.nanoseconds.count(name)) continue;
            std::printf("%-12s %6.2f times the 64,000-byte copy (wanted within %.0f)\n", name,
                        reporter.nanoseconds[name] / copy, limit);
        }
    }
    benchmark::Shutdown();
    return 0;
}
