// The whole demo on the UltraSound written as a video, as Fenwaldo.exe --video writes it: the
// lossless default at scale 1 (wanted at least 10 times real time) and H.264 at scale 2 for
// sharing (wanted at least real time). Prints each as `x_real_time` (virtual seconds per wall
// second) and `encoder_share`, the part of the wall time spent converting and encoding, with
// `cpu_ms_per_frame`, the processor time of all threads a frame: on a busy host the speed
// falls with the cores it gets, the processor time much less.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <sstream>

#include "demo/demo_main.h"
#include "host/fenwaldo/options.h"
#include "host/fenwaldo/run_audio.h"
#include "host/headless_runner.h"
#include "host/temporary_folder.h"
#include "host/video_file.h"

namespace {

void write_video(benchmark::State& state, VideoSettings::Codec codec, int scale) {
    double virtual_seconds = 0, wall_seconds = 0, encoder_seconds = 0, cpu_seconds = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        const std::clock_t cpu_start = std::clock();  // the process's, all threads
        const TemporaryFolder folder("video-bench");
        const auto start = std::chrono::steady_clock::now();
        DemoOptions options;
        MachineConfig config = machine_config(options, FENWALDO_PROGRAM_FOLDER);
        std::ostringstream quiet;
        config.standard_output = &quiet;
        config.standard_error = &quiet;
        Machine machine(config);
        const RunAudio audio = run_audio(machine);
        VideoSettings settings;
        settings.codec = codec;
        settings.shape.scale = scale;
        VideoFile video(
            folder.path() / (codec == VideoSettings::Codec::H264 ? "demo.mp4" : "demo.mkv"),
            settings, audio.format);
        HeadlessOptions headless;
        headless.end_screen_frames = END_SCREEN_FRAMES;
        headless.audio = audio.source;
        headless.on_audio = [&](const AudioBatch& batch) { video.add_audio(batch.frames); };
        headless.on_frame = [&](const Frame& frame) {
            video.add_frame(frame);
            ++frames;
        };
        if (run_headless(machine, demo_main, headless) != 0)
            state.SkipWithError("the demo did not end with status 0");
        video.finish();
        wall_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        virtual_seconds += double(machine.now()) / double(TIME_UNITS_PER_SECOND);
        encoder_seconds += video.encoder_seconds();
        cpu_seconds += double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    }
    state.counters["x_real_time"] = virtual_seconds / wall_seconds;
    state.counters["encoder_share"] = encoder_seconds / wall_seconds;
    state.counters["cpu_ms_per_frame"] = 1000 * cpu_seconds / double(frames);
}

void lossless_scale_1(benchmark::State& state) {
    write_video(state, VideoSettings::Codec::Lossless, 1);
}
void h264_scale_2(benchmark::State& state) {
    write_video(state, VideoSettings::Codec::H264, 2);
}

BENCHMARK(lossless_scale_1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(h264_scale_2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
