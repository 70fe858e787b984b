/*
 * Checks that saving frames through a pool of worker threads gives the same files as writing them
 * one at a time, and that a failed write comes to light. Files are compared byte for byte with the
 * output of write_png. Results are looked at only after finish(), which waits for the queued work
 * and throws if a file failed.
 */
#include "host/frame_saver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/frame_image.h"
#include "host/png_file.h"
#include "host/temporary_folder.h"

namespace {

std::vector<char> bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Frame k: its own colours and pixels, so a file given the wrong frame shows.
std::unique_ptr<Frame> numbered_frame(int k) {
    auto frame = std::make_unique<Frame>();
    frame->number = uint64_t(k);
    frame->video_mode = GRAPHICS_MODE;
    // The remainder keeps components within 6 bits. Pixels add row times k to a pattern of seven:
    // in frame 2, pixel 960 is row 3, so 3 * 2 + 960 % 7 = 7.
    for (size_t i = 0; i < frame->palette.size(); ++i) frame->palette[i] = uint8_t((i + k) % 64);
    for (size_t i = 0; i < frame->pixels.size(); ++i)
        frame->pixels[i] = uint8_t(i / GRAPHICS_WIDTH * k + i % 7);
    return frame;
}

TEST(FrameSaver, ThePoolWritesWhatWritePngWritesForEachFrame) {
    const TemporaryFolder folder("frame-saver-test");
    constexpr int FRAMES = 40;  // several times the queue, so saving waits for the pool
    {
        FrameSaver saver(3);
        for (int k = 0; k < FRAMES; ++k)
            saver.save(folder.path() / ("pool-" + std::to_string(k) + ".png"), *numbered_frame(k));
        saver.finish();
    }
    for (int k = 0; k < FRAMES; ++k) {
        const auto alone = folder.path() / ("alone-" + std::to_string(k) + ".png");
        write_png(alone, *numbered_frame(k));
        const auto pooled = bytes(folder.path() / ("pool-" + std::to_string(k) + ".png"));
        // A file that cannot be opened reads as empty, so two missing files would compare equal
        // without this check.
        EXPECT_FALSE(pooled.empty()) << k;
        EXPECT_TRUE(pooled == bytes(alone)) << "frame " << k;
    }
}

TEST(FrameSaver, AFileThatCannotBeWrittenIsReportedOnceByName) {
    const TemporaryFolder folder("frame-saver-test");
    FrameSaver saver(2);
    saver.save(folder.path() / "no-such-folder" / "frame.png", *numbered_frame(1));
    try {
        saver.finish();
        FAIL() << "no failure reported";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("no-such-folder/frame.png"), std::string::npos)
            << error.what();
    }
    // The same saver is used again: the earlier failure must neither stop new work nor be thrown a
    // second time.
    saver.save(folder.path() / "fine.png", *numbered_frame(2));
    EXPECT_NO_THROW(saver.finish());
    EXPECT_FALSE(bytes(folder.path() / "fine.png").empty());
}

}  // namespace
