// The presentation's cost. Each scene's per-frame composition against a plain 64,000-byte copy
// in the same run (the memory-bound floor): scenes one and two should stay within 3 times the
// copy, scene three (a gather per pixel) within 12 times. Then the whole demo headless on the
// silent device, every frame composed and none encoded: "virtual_s_per_s" is its speed-up over
// real time (at least 300 wanted); and the same run saving every frame as Fenwaldo.exe --render
// --frames all does, printed in milliseconds of wall time per frame (wanted at most 1.5), beside
// one frame's encoding against an RGB PNG at libpng's default settings, the former way.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bench/bench_machine.h"
#include "bench/median_reporter.h"
#include "demo/demo_main.h"
#include "demo/floor_scene.h"
#include "demo/glow_scene.h"
#include "demo/image_areas.h"
#include "demo/scene_sequence.h"
#include "demo/text_lines.h"
#include "demo/wave_scene.h"
#include "host/frame_image.h"
#include "host/frame_saver.h"
#include "host/headless_runner.h"
#include "host/png_file.h"
#include "host/temporary_folder.h"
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
        draw_floor_frame(p);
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

void whole_demo_saving_every_frame(benchmark::State& state) {
    uint64_t frames = 0;
    for (auto _ : state) {
        const TemporaryFolder folder("demo-bench");
        std::ostringstream quiet;
        Machine machine(quiet_config(quiet, FENWALDO_PROGRAM_FOLDER));
        FrameSaver saver;
        HeadlessOptions options;
        options.on_frame = [&](const Frame& frame) {
            saver.save(folder.path() / ("frame-" + std::to_string(frame.number) + ".png"), frame);
            ++frames;
        };
        if (run_headless(machine, demo_main, options) != 0)
            state.SkipWithError("the demo did not end with status 0");
        saver.finish();
    }
    state.counters["frames"] = double(frames) / double(state.iterations());
}

// A frame of scene three, with all its colours, as the encoders get it.
std::unique_ptr<Frame> wave_scene_frame() {
    Scene scene;
    Presentation& p = *scene.p;
    p.state.zoom_ramp = 128;
    draw_wave_picture(p);
    auto frame = std::make_unique<Frame>();
    frame->video_mode = GRAPHICS_MODE;
    std::copy(p.FrameBuffer.begin(), p.FrameBuffer.end(), frame->pixels.begin());
    for (size_t i = 0; i < frame->palette.size(); ++i) frame->palette[i] = uint8_t(i * 7 % 64);
    return frame;
}

void palette_png_frame(benchmark::State& state) {
    const auto frame = wave_scene_frame();
    const TemporaryFolder folder("demo-bench");
    for (auto _ : state) write_png(folder.path() / "frame.png", *frame);
}

void rgb_png_default_frame(benchmark::State& state) {
    const auto frame = wave_scene_frame();
    const TemporaryFolder folder("demo-bench");
    const std::string path = (folder.path() / "frame.png").string();
    RgbImage image;
    for (auto _ : state) {
        frame_to_rgb(*frame, image);
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = png_uint_32(image.width);
        png.height = png_uint_32(image.height);
        png.format = PNG_FORMAT_RGB;
        png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), image.width * 3, nullptr);
        png_image_free(&png);
    }
}

// Five of each, reported as mean, median and spread; the ratios below use the medians.
constexpr int REPETITIONS = 5;

BENCHMARK(plain_copy)->Repetitions(REPETITIONS);
BENCHMARK(glow_frame)->Repetitions(REPETITIONS);
BENCHMARK(floor_frame)->Repetitions(REPETITIONS);
BENCHMARK(wave_frame)->Repetitions(REPETITIONS);
BENCHMARK(whole_demo_silent)
    ->Repetitions(REPETITIONS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(whole_demo_saving_every_frame)
    ->Repetitions(REPETITIONS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(palette_png_frame)->Repetitions(REPETITIONS)->Unit(benchmark::kMicrosecond);
BENCHMARK(rgb_png_default_frame)->Repetitions(REPETITIONS)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double copy = reporter["plain_copy"].cpu;
    if (copy > 0) {
        const std::pair<const char*, double> limits[] = {
            {"glow_frame", 3}, {"floor_frame", 3}, {"wave_frame", 12}};
        for (const auto& [name, limit] : limits) {
            if (reporter[name].cpu == 0) continue;
            std::printf("%-12s %6.2f times the 64,000-byte copy (wanted within %.0f)\n", name,
                        reporter[name].cpu / copy, limit);
        }
    }
    MedianReporter::Figures saving = reporter["whole_demo_saving_every_frame"];
    const MedianReporter::Figures silent = reporter["whole_demo_silent"];
    if (saving.counters["frames"] > 0 && silent.real > 0) {
        std::printf(
            "saving every frame: %.2f ms per frame (wanted at most 1.5), %.1f times the "
            "run without saving\n",
            saving.real / saving.counters["frames"], saving.real / silent.real);
    }
    const double palette = reporter["palette_png_frame"].cpu;
    if (palette > 0) {
        std::printf("a palette PNG at the fast setting: %.1f times as fast as RGB at the default\n",
                    reporter["rgb_png_default_frame"].cpu / palette);
    }
    benchmark::Shutdown();
    return 0;
}
