// A render's own processor time inside a running play-module: the program's command line,
// played in this process again and again. What a whole process costs beyond it is the
// program's start-up (the kernel starting it, its libraries loaded and bound, its options
// read, its exit); bench/compare-players prints that from this figure.
//
//     render_bench [benchmark options] [-- PLAY-MODULE-OPTIONS... --render OUT FILE]
//
// The render here is what play-module does for one file once it has started: the module read
// and staged, the emulated PC's whole run (the sound system's set-up and the samples' upload,
// then the audio asked for) and the file written. Without a command line it renders 0.01 s of
// the demo's tune on the UltraSound. OUT is removed after each render, outside the timing, as
// a new file costs the file system less than one written over. Prints "render: N ms of CPU"
// from the median of the repetitions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/median_reporter.h"
#include "host/play_module/player_command_line.h"
#include "host/play_module/playlist.h"
#include "host/sound_cards.h"
#include "host/temporary_folder.h"

namespace {

constexpr int REPETITIONS = 9;

std::vector<std::string> play_module_arguments;

void render(benchmark::State& state) {
    std::vector<char*> argv;
    for (std::string& argument : play_module_arguments) argv.push_back(argument.data());
    ParsedPlayModuleRun parsed = parse_play_module_run(int(argv.size()), argv.data());
    if (!parsed.run || !parsed.run->options.render) {
        state.SkipWithError("not a play-module command line with --render");
        return;
    }
    PlayModuleRun& run = *parsed.run;
    pass_host_settings(run.options.cards);
    for (auto _ : state) {
        std::ostringstream quiet;
        if (play_playlist(run.files, run.options, quiet, quiet) != 0) {
            state.SkipWithError(("the render failed: " + quiet.str()).c_str());
            return;
        }
        state.PauseTiming();
        std::filesystem::remove(*run.options.render);
        state.ResumeTiming();
    }
}
BENCHMARK(render)->Repetitions(REPETITIONS)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    const TemporaryFolder folder("render-bench");
    int benchmark_argc = argc;
    play_module_arguments = {"play-module"};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--") continue;
        benchmark_argc = i;
        play_module_arguments.insert(play_module_arguments.end(), argv + i + 1, argv + argc);
        break;
    }
    if (play_module_arguments.size() == 1) {
        play_module_arguments.insert(
            play_module_arguments.end(),
            {"--card", "gus", "--seconds", "0.01", "--render", (folder.path() / "out.wav").string(),
             std::string(FENWALDO_ASSETS_DIR) + "/tune.mod"});
    }
    benchmark::Initialize(&benchmark_argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double milliseconds = reporter["render"].cpu;
    if (milliseconds > 0) std::printf("render: %.2f ms of CPU\n", milliseconds);
    benchmark::Shutdown();
    return 0;
}
