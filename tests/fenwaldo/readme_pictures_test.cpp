// The README's scene pictures in docs/ are the frames its command names, pixel for pixel: the
// target regenerate-docs-pictures makes them, and this says when they need making again.
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo_run.h"
#include "host/frame_image.h"

namespace {

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> items;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');) items.push_back(item);
    return items;
}

// The picture as 8-bit RGB rows, or empty when it cannot be read as a 320x200 PNG.
std::vector<uint8_t> read_rgb(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
    if (png.width != GRAPHICS_WIDTH || png.height != GRAPHICS_HEIGHT) {
        png_image_free(&png);
        return {};
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return {};
    return rgb;
}

TEST(ReadmePictures, AreTheFramesTheReadmeNames) {
    const std::vector<std::string> frames = split(README_FRAMES);
    const std::vector<std::string> pictures = split(README_PICTURES);
    ASSERT_EQ(frames.size(), pictures.size());

    // The README's command and its pictures name the same frames.
    std::ifstream readme(std::filesystem::path(FENWALDO_SOURCE_DIR) / "README.md");
    const std::string text{std::istreambuf_iterator<char>(readme), {}};
    std::string list;
    for (const std::string& frame : frames) list += (list.empty() ? "" : ",") + frame;
    EXPECT_NE(text.find("--render out --frames " + list), std::string::npos) << list;

    std::map<uint64_t, std::unique_ptr<RgbImage>> shown;
    for (const std::string& frame : frames) shown[std::stoull(frame)];
    DemoSetup setup;
    setup.card = Card::Both;  // the command's default
    setup.on_frame = [&](const Frame& frame) {
        const auto wanted = shown.find(frame.number);
        if (wanted == shown.end()) return;
        wanted->second = std::make_unique<RgbImage>();
        frame_to_rgb(frame, *wanted->second);
    };
    ASSERT_EQ(run_demo(setup).status, 0);

    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("docs/" + pictures[i] + ".png, frame " + frames[i]);
        EXPECT_NE(text.find("docs/" + pictures[i] + ".png"), std::string::npos);
        const auto& frame = shown[std::stoull(frames[i])];
        ASSERT_TRUE(frame) << "the run never showed the frame";
        const std::vector<uint8_t> picture =
            read_rgb(std::filesystem::path(FENWALDO_SOURCE_DIR) / "docs" / (pictures[i] + ".png"));
        ASSERT_EQ(picture.size(), frame->rgb.size()) << "not a 320x200 PNG";
        EXPECT_TRUE(picture == frame->rgb)
            << "differs from the frame: cmake --build build --target regenerate-docs-pictures";
    }
}

}  // namespace
