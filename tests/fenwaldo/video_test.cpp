// Fenwaldo.exe --video as a user runs it, checked with FFmpeg's own tools: one video frame per
// retrace of the run, streams as long as the run, pictures equal to the saved frames enlarged by
// the video's rule, the UltraSound's sound equal to the WAV render, and no half file when a
// write fails or a run is stopped.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "host/temporary_folder.h"
#include "tests/support/child_program.h"
#include "tests/support/command_run.h"
#include "tune_timing.h"

namespace {

const std::string PROGRAM_FILE = FENWALDO_PROGRAM_FILE;

std::string in_quotes(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// What a render printed: "Rendered N frames, S virtual seconds: ...".
struct Summary {
    uint64_t frames = 0;
    double seconds = 0;
};

Summary summary_of(const std::string& said) {
    std::smatch match;
    Summary summary;
    if (std::regex_search(said, match, std::regex("Rendered (\\d+) frames, ([0-9.]+) virtual"))) {
        summary.frames = std::stoull(match[1]);
        summary.seconds = std::stod(match[2]);
    }
    return summary;
}

std::string probe(const std::filesystem::path& video, const std::string& what) {
    return run_command("ffprobe -v error " + what + " -of default=nw=1:nk=1 " + in_quotes(video))
        .output;
}

// A PNG as RGB rows, with its size.
struct Picture {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Picture read_png(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return picture;
    png.format = PNG_FORMAT_RGB;
    picture.width = png.width;
    picture.height = png.height;
    picture.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, picture.rgb.data(), 0, nullptr)) picture.rgb.clear();
    return picture;
}

// The video's rule at scale 1 with 5:6 pixels: every picture 640 x 400, 320 x 200 doubled.
std::vector<uint8_t> as_video_picture(const Picture& frame) {
    std::vector<uint8_t> out(640 * 400 * 3);
    for (unsigned y = 0; y < 400; ++y) {
        for (unsigned x = 0; x < 640; ++x) {
            const unsigned from = (y * frame.height / 400 * frame.width + x * frame.width / 640);
            for (unsigned k = 0; k < 3; ++k) out[(y * 640 + x) * 3 + k] = frame.rgb[from * 3 + k];
        }
    }
    return out;
}

TEST(Video, TheLosslessVideoIsTheRunFrameForFrameAndSampleForSample) {
    TemporaryFolder folder;
    const auto video = folder.path() / "demo.mkv";
    // Text mode at the start and the end, each scene.
    const std::vector<uint64_t> frames = {2, 100, 1200, 2300, 3300};
    std::string list;
    for (uint64_t frame : frames) list += (list.empty() ? "" : ",") + std::to_string(frame);
    const CommandRun run =
        run_command(in_quotes(PROGRAM_FILE) + " --render " + in_quotes(folder.path()) +
                    " --frames " + list + " --video " + in_quotes(video) + " 2>&1");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const Summary summary = summary_of(run.output);
    ASSERT_GT(summary.frames, 3300u) << run.output;

    EXPECT_EQ(probe(video, "-select_streams v -show_entries stream=codec_name"), "ffv1\n");
    EXPECT_EQ(probe(video, "-select_streams a -show_entries stream=codec_name,sample_rate"),
              "flac\n41160\n");
    EXPECT_EQ(
        probe(video, "-select_streams v -show_entries stream=width,height,sample_aspect_ratio"),
        "640\n400\n5:6\n");
    EXPECT_EQ(std::stoull(probe(video,
                                "-select_streams v -count_packets -show_entries "
                                "stream=nb_read_packets")),
              summary.frames)
        << "one frame per retrace";
    const double frame_seconds = 359200.0 / 25175000.0;
    EXPECT_NEAR(std::stod(probe(video, "-show_entries format=duration")), summary.seconds,
                frame_seconds);

    // The decoded sound is the WAV's, sample for sample, and as long as the run.
    const auto decoded = folder.path() / "decoded.raw";
    const auto wav = folder.path() / "wav.raw";
    ASSERT_EQ(run_command("ffmpeg -v error -i " + in_quotes(video) + " -map 0:a -f s16le " +
                          in_quotes(decoded) + " && ffmpeg -v error -i " +
                          in_quotes(folder.path() / "audio.wav") + " -f s16le " + in_quotes(wav))
                  .exit_code,
              0);
    const std::vector<uint8_t> sound = read_bytes(decoded);
    EXPECT_TRUE(sound == read_bytes(wav)) << "the video's sound differs from audio.wav";
    EXPECT_NEAR(double(sound.size() / 4) / 41160.0, summary.seconds, frame_seconds);

    // The chosen frames, decoded, are the saved PNGs enlarged.
    std::string select;
    for (uint64_t frame : frames)
        select += (select.empty() ? "" : "+") + ("eq(n\\," + std::to_string(frame) + ")");
    const auto pictures = folder.path() / "pictures.rgb";
    ASSERT_EQ(run_command("ffmpeg -v error -i " + in_quotes(video) + " -vf select='" + select +
                          "' -vsync 0 -f rawvideo -pix_fmt rgb24 " + in_quotes(pictures))
                  .exit_code,
              0);
    const std::vector<uint8_t> decoded_pictures = read_bytes(pictures);
    ASSERT_EQ(decoded_pictures.size(), frames.size() * 640 * 400 * 3);
    for (size_t i = 0; i < frames.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png",
                      static_cast<unsigned long long>(frames[i]));
        const Picture saved = read_png(folder.path() / name);
        ASSERT_FALSE(saved.rgb.empty()) << name;
        const std::vector<uint8_t> expected = as_video_picture(saved);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(),
                               decoded_pictures.begin() + long(i * expected.size())))
            << name << " (" << saved.width << " x " << saved.height << ")";
    }
}

TEST(Video, SharingFormatAndShapes) {
    TemporaryFolder folder;
    const auto video = folder.path() / "demo.mp4";
    // Escape held: one frame of each scene, a short run.
    const CommandRun run = run_command(in_quotes(PROGRAM_FILE) + " --card sb --keys esc-down@0 " +
                                       "--video " + in_quotes(video) +
                                       " --video-codec h264 --crf 30 --video-scale 2 "
                                       "--video-aspect square 2>&1");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const Summary summary = summary_of(run.output);
    EXPECT_EQ(
        probe(video, "-select_streams v -show_entries stream=codec_name,width,height,r_frame_rate"),
        "h264\n1280\n960\n125875/1796\n");
    EXPECT_EQ(probe(video, "-select_streams a -show_entries stream=codec_name,sample_rate"),
              "aac\n48000\n");
    EXPECT_EQ(std::stoull(probe(video,
                                "-select_streams v -count_packets -show_entries "
                                "stream=nb_read_packets")),
              summary.frames);
    // The Sound Blaster's DAC, resampled from 1,193,182 / 120 Hz, lasts as long as the run.
    EXPECT_NEAR(std::stod(probe(video, "-select_streams a -show_entries stream=duration")),
                summary.seconds, 359200.0 / 25175000.0);
}

// The pictures are coded on several threads; neither they, nor the cores the host gives (the
// second run has one), nor the muxers (no date, no random identifier) may make two runs differ.
TEST(Video, TheSameRunWritesTheSameBytes) {
    TemporaryFolder folder;
    for (const std::string& kind : {std::string("mkv"), std::string("mp4 --video-codec h264")}) {
        std::vector<std::vector<uint8_t>> written;
        for (int run = 0; run < 2; ++run) {
            const auto video =
                folder.path() / ("run" + std::to_string(run) + "." + kind.substr(0, 3));
            // Escape held: one frame of each scene, and more frames than pictures in flight.
            const CommandRun made = run_command(
                std::string(run == 1 ? "taskset -c 0 " : "") + in_quotes(PROGRAM_FILE) +
                " --keys esc-down@0 --video " + in_quotes(video) + kind.substr(3) + " 2>&1");
            ASSERT_EQ(made.exit_code, 0) << made.output;
            written.push_back(read_bytes(video));
        }
        EXPECT_FALSE(written[0].empty()) << kind;
        EXPECT_TRUE(written[0] == written[1]) << kind << ": two runs wrote different files";
    }
}

TEST(Video, OnlyAVideoLoadsFfmpeg) {
    // The encoders are in their own part; the program file does not link them.
    const CommandRun libraries = run_command("ldd " + in_quotes(PROGRAM_FILE));
    ASSERT_EQ(libraries.exit_code, 0);
    EXPECT_EQ(libraries.output.find("libavcodec"), std::string::npos) << libraries.output;
    EXPECT_EQ(libraries.output.find("libavformat"), std::string::npos) << libraries.output;
}

TEST(Video, AFailedOrStoppedWriteLeavesNoFile) {
    TemporaryFolder folder;
    const CommandRun missing =
        run_command(in_quotes(PROGRAM_FILE) + " --video " +
                    in_quotes(folder.path() / "no-such-folder" / "v.mkv") + " 2>&1");
    EXPECT_EQ(missing.exit_code, 1) << missing.output;
    EXPECT_NE(missing.output.find("no-such-folder"), std::string::npos) << missing.output;

    // With no card the tune never ends: the run goes on until stopped.
    ChildProgram video({PROGRAM_FILE, "--video", folder.path() / "v.mkv", "--card", "none",
                        "--max-seconds", "86400"});
    ASSERT_TRUE(video.running());
    const auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(folder.path()),
                             std::filesystem::directory_iterator());
    };
    video.wait_until([&] { return entries() != 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // part of the video written
    EXPECT_EQ(entries(), 1) << "the video under its temporary name";
    EXPECT_EQ(video.stop(SIGTERM), 143);
    EXPECT_EQ(entries(), 0);
}

}  // namespace
