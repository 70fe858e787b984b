#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>

#include "demo/demo_main.h"
#include "host/audio_file.h"
#include "host/fenwaldo/run_audio.h"
#include "host/fenwaldo/runs.h"
#include "host/fenwaldo/scene_watch.h"
#include "host/frame_saver.h"
#include "host/headless_runner.h"
#include "host/stop_signals.h"

namespace {

constexpr int STATUS_OUT_OF_TIME = 0x180;  // our own, outside the DOS range
constexpr uint64_t PROGRESS_EVERY = 70;    // frames, about a virtual second

double seconds(VirtualTime time) {
    return double(time) / double(TIME_UNITS_PER_SECOND);
}

std::filesystem::path frame_file(const std::filesystem::path& directory, uint64_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(number));
    return directory / name;
}

// Makes the render folder itself, but not a missing path above it: a mistyped parent is more
// likely an error than a wish.
void make_render_folder(const std::filesystem::path& directory) {
    std::error_code error;
    if (std::filesystem::is_directory(directory, error)) return;
    const std::filesystem::path parent =
        directory.has_parent_path() ? directory.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(parent, error)) {
        throw std::runtime_error("cannot make the folder " + directory.string() + ": " +
                                 parent.string() + " does not exist");
    }
    if (!std::filesystem::create_directory(directory, error) && error) {
        throw std::runtime_error("cannot make the folder " + directory.string() + ": " +
                                 error.message());
    }
}

// "frames 5000 and 9000 were not written: the run ended at frame 3224".
std::string unsaved_text(const std::set<uint64_t>& unsaved, uint64_t last_frame) {
    std::string text = unsaved.size() == 1 ? "frame " : "frames ";
    size_t listed = 0;
    for (uint64_t number : unsaved) {
        if (listed > 0) text += listed + 1 == unsaved.size() ? " and " : ", ";
        text += std::to_string(number);
        ++listed;
    }
    return text + (unsaved.size() == 1 ? " was" : " were") +
           " not written: the run ended at frame " + std::to_string(last_frame);
}

}  // namespace

int render_to_files(const DemoOptions& options, const MachineConfig& config) {
    const std::filesystem::path directory = *options.render_directory;
    make_render_folder(directory);
    Machine machine(config);
    const RunAudio audio = run_audio(machine);
    AudioFile wav(directory / "audio.wav", {int(std::lround(audio.rate_hz)), 2, SF_FORMAT_PCM_16});
    SceneWatch scenes;
    FrameSaver saver;
    const bool progress = isatty(STDERR_FILENO) != 0;
    const auto limit = VirtualTime(options.max_seconds * double(TIME_UNITS_PER_SECOND));
    uint64_t frames = 0;
    uint64_t last_frame = 0;
    std::set<uint64_t> unsaved = options.frames.numbers;

    HeadlessOptions headless;
    headless.end_screen_frames = END_SCREEN_FRAMES;
    headless.audio = audio.source;
    headless.on_audio = [&](const AudioBatch& batch) { wav.write(batch.frames); };
    headless.on_frame = [&](const Frame& frame) {
        ++frames;
        scenes.see(frame);
        last_frame = frame.number;
        if (options.frames.wants(frame.number)) {
            saver.save(frame_file(directory, frame.number), frame);
            unsaved.erase(frame.number);
        }
        if (progress && frames % PROGRESS_EVERY == 0) {
            std::fprintf(stderr, "\rRendering: frame %llu, %.1f virtual seconds",
                         static_cast<unsigned long long>(frame.number), seconds(frame.time));
        }
        if (frame.time > limit) throw ProgramExit{STATUS_OUT_OF_TIME};
    };
    const int status = run_headless(machine, demo_main, headless);
    saver.finish();
    if (progress) std::fprintf(stderr, "\r\033[K");

    if (stopped_by_signal(status)) {
        std::cerr << "Fenwaldo: stopped by " << signal_name(status) << " after " << frames
                  << " frames; " << (directory / "audio.wav").string()
                  << " was not written (frames saved before stay)\n";
        return exit_code_for(status);
    }
    if (status == EXIT_LOAD_FAILED) {
        explain_load_failure(config);
        return status;
    }
    wav.finish();
    std::cout << "Rendered " << frames << " frames, " << seconds(machine.now())
              << " virtual seconds: " << scenes.describe() << ".\n";
    if (!unsaved.empty()) std::cerr << "Fenwaldo: " << unsaved_text(unsaved, last_frame) << "\n";
    if (status == STATUS_OUT_OF_TIME) {
        std::cerr << "Fenwaldo: stopped after " << options.max_seconds
                  << " virtual seconds; the tune never reached the end of the last scene.\n";
        return EXIT_OUT_OF_TIME;
    }
    return exit_code_for(status);
}
