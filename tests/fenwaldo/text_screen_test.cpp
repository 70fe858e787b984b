// The text screen the demo starts and ends on, as a viewer sees it: the sound system's detection
// messages before the first scene, the closing line after the last, each character in its cell
// in light grey on black, and the cursor where DOS left it. The expected pictures are drawn here
// from the character set, cell by cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "demo_run.h"
#include "host/frame_image.h"
#include "platform/character_set.h"

namespace {

constexpr uint8_t GREY = 0xAA;  // light grey, attribute 07, in the EGA colours

// 640 x 400 RGB: `lines` from the top left, the cursor (lines 13 and 14 of its cell) when on.
RgbImage text_screen(const std::vector<std::string>& lines, int cursor_column, int cursor_row,
                     bool cursor_on) {
    RgbImage image{640, 400, std::vector<uint8_t>(640 * 400 * 3)};
    const auto light = [&](int x, int y) {
        for (int k = 0; k < 3; ++k) image.rgb[size_t((y * 640 + x) * 3 + k)] = GREY;
    };
    for (size_t row = 0; row < lines.size(); ++row) {
        for (size_t column = 0; column < lines[row].size(); ++column) {
            const uint8_t code = uint8_t(lines[row][column]);
            for (int line = 0; line < 16; ++line) {
                for (int x = 0; x < 8; ++x) {
                    if (CharacterSet[code * 16u + size_t(line)] & (0x80 >> x))
                        light(int(column) * 8 + x, int(row) * 16 + line);
                }
            }
        }
    }
    if (cursor_on) {
        for (int line = 13; line <= 14; ++line) {
            for (int x = 0; x < 8; ++x) light(cursor_column * 8 + x, cursor_row * 16 + line);
        }
    }
    return image;
}

TEST(TextScreen, DetectionMessagesBeforeTheFirstSceneAndTheClosingLineAtTheEnd) {
    std::vector<std::unique_ptr<Frame>> text_frames;
    DemoSetup setup;
    // The UltraSound's set-up takes long enough for a retrace to show the messages; on the
    // silent device the mode set follows them within the same frame.
    setup.card = Card::Both;
    setup.end_screen_frames = 40;
    setup.on_frame = [&](const Frame& frame) {
        if (frame.video_mode == 3) text_frames.push_back(std::make_unique<Frame>(frame));
    };
    const DemoRun run = run_demo(setup);
    ASSERT_EQ(run.status, 0);
    // The frames before the mode set for the first scene, and the 40 after the end.
    ASSERT_GT(text_frames.size(), 40u);
    const Frame& start = *text_frames[text_frames.size() - 41];
    ASSERT_LT(start.number, 10u);
    RgbImage seen;
    frame_to_rgb(start, seen);
    const std::vector<std::string> messages = {"Joystick: nothing on the game port.",
                                               "UltraSound named by ULTRASND (port 240h)"};
    EXPECT_TRUE(seen == text_screen(messages, 0, 2, start.number / 8 % 2 == 0))
        << "frame " << start.number;

    // The mode set cleared the screen; the cursor stands below the line, where the line feed
    // left it, and blinks.
    const std::string closing = "THe FeN WaLDo koDeD iN 3 HouRS...";
    int with_cursor = 0;
    for (size_t i = text_frames.size() - 40; i < text_frames.size(); ++i) {
        const Frame& end = *text_frames[i];
        const bool cursor_on = end.number / 8 % 2 == 0;
        with_cursor += cursor_on;
        frame_to_rgb(end, seen);
        EXPECT_TRUE(seen == text_screen({closing}, 0, 1, cursor_on)) << "frame " << end.number;
    }
    EXPECT_GT(with_cursor, 0);
    EXPECT_LT(with_cursor, 40);
}

}  // namespace
