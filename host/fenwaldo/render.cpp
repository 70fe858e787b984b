#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/demo_main.h"
#include "host/audio_file.h"
#include "host/fenwaldo/run_audio.h"
#include "host/fenwaldo/runs.h"
#include "host/fenwaldo/scene_watch.h"
#include "host/frame_saver.h"
#include "host/headless_runner.h"
#include "host/stop_signals.h"
#include "host/video_file.h"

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

// What a stopped run leaves unwritten: "out/audio.wav and demo.mkv were not written".
std::string unwritten_text(const DemoOptions& options) {
    std::vector<std::string> files;
    if (options.render_directory)
        files.push_back((*options.render_directory / "audio.wav").string());
    if (options.video_file) files.push_back(options.video_file->string());
    return files.size() == 1 ? files[0] + " was not written"
                             : files[0] + " and " + files[1] + " were not written";
}

}  // namespace

int render_to_files(const DemoOptions& options, const MachineConfig& config) {
    const std::filesystem::path directory = options.render_directory.value_or(".");
    if (options.render_directory) make_render_folder(directory);
    Machine machine(config);
    const RunAudio audio = run_audio(machine);
    std::optional<AudioFile> wav;
    if (options.render_directory) {
        wav.emplace(directory / "audio.wav",
                    AudioFormat{int(std::lround(audio.rate_hz)), 2, SF_FORMAT_PCM_16});
    }
    std::optional<VideoFile> video;
    const auto started = std::chrono::steady_clock::now();  // opening the encoders counts
    if (options.video_file) video.emplace(*options.video_file, options.video, audio.rate);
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
    headless.on_audio = [&](const AudioBatch& batch) {
        if (wav) wav->write(batch.frames);
        if (video) video->add_audio(batch.frames);
    };
    headless.on_frame = [&](const Frame& frame) {
        ++frames;
        scenes.see(frame);
        last_frame = frame.number;
        if (video) video->add_frame(frame);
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
                  << " frames; " << unwritten_text(options)
                  << (options.render_directory ? " (frames saved before stay)" : "") << "\n";
        return exit_code_for(status);
    }
    if (status == EXIT_LOAD_FAILED) {
        explain_load_failure(config);
        return status;
    }
    if (wav) wav->finish();
    if (video) video->finish();
    std::cout << "Rendered " << frames << " frames, " << seconds(machine.now())
              << " virtual seconds: " << scenes.describe() << ".\n";
    if (video) {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("Wrote %s: %.1f times real time, %.0f %% of it encoding.\n",
                    options.video_file->string().c_str(), seconds(machine.now()) / wall,
                    100 * video->encoder_seconds() / wall);
    }
    if (!unsaved.empty()) std::cerr << "Fenwaldo: " << unsaved_text(unsaved, last_frame) << "\n";
    if (status == STATUS_OUT_OF_TIME) {
        std::cerr << "Fenwaldo: stopped after " << options.max_seconds
                  << " virtual seconds; the tune never reached the end of the last scene.\n";
        return EXIT_OUT_OF_TIME;
    }
    return exit_code_for(status);
}
