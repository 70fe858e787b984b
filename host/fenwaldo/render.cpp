#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/demo_main.h"
#include "host/audio_file.h"
#include "host/fenwaldo/run_audio.h"
#include "host/fenwaldo/runs.h"
#include "host/fenwaldo/scene_watch.h"
#include "host/fenwaldo/video_progress.h"
#include "host/frame_saver.h"
#include "host/headless_runner.h"
#include "host/stop_signals.h"
#include "host/video_file.h"
#include "platform/vga.h"

namespace {

constexpr int STATUS_OUT_OF_TIME = 0x180;  // our own, outside the DOS range
constexpr uint64_t PROGRESS_EVERY = 70;    // frames, about a virtual second
constexpr int STATUS_UNCOUNTED = 0x181;    // the count took longer than it may
constexpr auto COUNTING_TIME = std::chrono::seconds(1);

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

// How many frames a run of `config` gives, for a progress bar: the same run without any output,
// which costs little beside a video (the machine alone runs some thousand times real time).
// A run still going after COUNTING_TIME (a tune that never ends) is counted to `limit`.
uint64_t count_frames(const MachineConfig& config, VirtualTime limit) {
    MachineConfig quiet = config;
    std::ostringstream discarded;
    quiet.standard_output = &discarded;
    quiet.standard_error = &discarded;
    Machine machine(quiet);
    const RunAudio audio = run_audio(machine);
    HeadlessOptions headless;
    headless.end_screen_frames = END_SCREEN_FRAMES;
    headless.audio = audio.source;  // made and dropped, as the run's own would be written
    uint64_t frames = 0;
    const auto deadline = std::chrono::steady_clock::now() + COUNTING_TIME;
    headless.on_frame = [&](const Frame& frame) {
        ++frames;
        if (frame.time > limit) throw ProgramExit{STATUS_OUT_OF_TIME};
        if (frames % PROGRESS_EVERY == 0 && std::chrono::steady_clock::now() > deadline)
            throw ProgramExit{STATUS_UNCOUNTED};
    };
    if (run_headless(machine, demo_main, headless) != STATUS_UNCOUNTED) return frames;
    // Frame k comes at the retrace start of raster frame k: frames 0 to k lie within the limit,
    // and frame k + 1 ends the run.
    const VirtualTime past_frame_0 = std::max<VirtualTime>(limit - Vga::RETRACE_START_UNITS, 0);
    return uint64_t(past_frame_0 / Vga::FRAME_UNITS) + 2;
}

}  // namespace

int render_to_files(const DemoOptions& options, const MachineConfig& config) {
    const std::filesystem::path directory = options.render_directory.value_or(".");
    if (options.render_directory) make_render_folder(directory);
    const bool progress = isatty(STDERR_FILENO) != 0;
    const auto limit = VirtualTime(options.max_seconds * double(TIME_UNITS_PER_SECOND));
    std::optional<VideoProgress> bar;
    MachineConfig run_config = config;
    if (options.video_file && progress) {
        bar.emplace(stderr, options.video_file->filename().string(), count_frames(config, limit));
        run_config.standard_output = &bar->console_out();
        run_config.standard_error = &bar->console_err();
    }
    Machine machine(run_config);
    const RunAudio audio = run_audio(machine);
    std::optional<AudioFile> wav;
    if (options.render_directory) {
        wav.emplace(directory / "audio.wav", audio.format);
    }
    std::optional<VideoFile> video;
    const auto started = std::chrono::steady_clock::now();  // opening the encoders counts
    if (options.video_file) video.emplace(*options.video_file, options.video, audio.format);
    SceneWatch scenes;
    std::optional<FrameSaver> saver;  // its threads start with the first frame to save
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
            if (!saver) saver.emplace();
            saver->save(frame_file(directory, frame.number), frame);
            unsaved.erase(frame.number);
        }
        if (bar) {
            bar->update(frames, seconds(frame.time));
        } else if (progress && frames % PROGRESS_EVERY == 0) {
            std::fprintf(stderr, "\rRendering: frame %llu, %.1f virtual seconds",
                         static_cast<unsigned long long>(frame.number), seconds(frame.time));
        }
        if (frame.time > limit) throw ProgramExit{STATUS_OUT_OF_TIME};
    };
    const int status = run_headless(machine, demo_main, headless);
    if (saver) saver->finish();
    if (bar) {
        bar->clear();
    } else if (progress) {
        std::fprintf(stderr, "\r\033[K");
    }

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
