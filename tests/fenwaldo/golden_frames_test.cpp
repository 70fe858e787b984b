// A few frames of each scene on the silent device, checked by digest. A frame that differs is
// saved as a PNG (build/golden-failures/) so a person can look at it; after an intended change
// of the pictures, put the new digests here. The wave frame also depends on how long scene two
// ran, since the wave's phase carries over from it.
#include <gtest/gtest.h>

#include <iomanip>
#include <map>
#include <memory>

#include "demo_run.h"
#include "host/frame_image.h"
#include "host/png_file.h"

namespace {

struct Golden {
    const char* name;
    const std::optional<uint64_t> SceneChanges::*scene;  // counted from the scene's first frame
    uint64_t frames_in;
    uint64_t digest;
};

const Golden GOLDEN[] = {
    {"glow", &SceneChanges::glow, 50, 0x4f8b84915e8ba5d1},
    {"glow-second-lap", &SceneChanges::glow, 200, 0xb9231bca39e17119},
    {"floor", &SceneChanges::floor, 10, 0x4f1f2fd164565c7c},
    {"wave", &SceneChanges::picture, 300, 0x1f207e4f9ac16c47},
};

TEST(GoldenFrames, EachSceneLooksAsItDid) {
    SceneWatch watch;
    std::map<std::string, std::unique_ptr<Frame>> captured;
    DemoSetup setup;
    setup.on_frame = [&](const Frame& frame) {
        watch.see(frame);
        for (const Golden& golden : GOLDEN) {
            const auto& start = watch.changes().*golden.scene;
            if (start && frame.number == *start + golden.frames_in)
                captured[golden.name] = std::make_unique<Frame>(frame);
        }
    };
    const DemoRun run = run_demo(setup);
    ASSERT_EQ(run.status, 0);
    for (const Golden& golden : GOLDEN) {
        ASSERT_TRUE(captured.count(golden.name)) << golden.name << " was never shown";
        const Frame& frame = *captured[golden.name];
        const uint64_t digest = frame_digest(frame);
        if (digest != golden.digest) {
            auto path = std::filesystem::path(FENWALDO_BINARY_DIR) / "golden-failures" /
                        (std::string(golden.name) + ".png");
            std::filesystem::create_directories(path.parent_path());
            write_png(path, frame);
            ADD_FAILURE() << golden.name << ": digest 0x" << std::hex << std::setw(16)
                          << std::setfill('0') << digest << ", frame saved as " << path.string();
        }
    }
}

}  // namespace
