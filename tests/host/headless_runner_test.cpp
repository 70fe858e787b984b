#include "host/headless_runner.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "host/frame_image.h"
#include "tests/host/colour_bars.h"

namespace {

constexpr uint8_t ESCAPE = 0x01;
constexpr uint8_t SPACE = 0x39;

struct BarsRun {
    int status = 0;
    std::vector<uint64_t> frame_numbers;
    std::vector<uint64_t> digests;
    std::string console;
};

BarsRun run_bars(std::vector<KeyEvent> keys, uint64_t max_frames = 0,
                 uint64_t end_screen_frames = 0) {
    std::ostringstream console;
    MachineConfig config;
    config.key_script = std::move(keys);
    config.standard_output = &console;
    Machine machine(config);
    BarsRun run;
    HeadlessOptions options;
    options.on_frame = [&](const Frame& frame) {
        run.frame_numbers.push_back(frame.number);
        run.digests.push_back(frame_digest(frame));
    };
    options.max_frames = max_frames;
    options.end_screen_frames = end_screen_frames;
    run.status = run_headless(machine, colour_bars_main, options);
    run.console = console.str();
    return run;
}

TEST(HeadlessRunner, SameKeyScriptGivesTheSameRun) {
    const std::vector<KeyEvent> keys = {{10, SPACE, KeyEvent::Kind::Press},
                                        {20, ESCAPE, KeyEvent::Kind::Hold}};
    const BarsRun first = run_bars(keys);
    const BarsRun second = run_bars(keys);
    EXPECT_EQ(first.status, COLOUR_BARS_EXIT_CODE);
    EXPECT_EQ(second.status, first.status);
    EXPECT_EQ(second.digests, first.digests);
    EXPECT_EQ(second.frame_numbers, first.frame_numbers);
    EXPECT_EQ(second.console, first.console);
    EXPECT_EQ(first.console, "Colour bars: Escape ends.\r\n");
}

TEST(HeadlessRunner, BarsMoveAtEveryRetraceUntilEscape) {
    const BarsRun run = run_bars({{30, ESCAPE, KeyEvent::Kind::Press}});
    EXPECT_EQ(run.status, COLOUR_BARS_EXIT_CODE);
    // Every retrace from power-on up to the Escape is handed over, in order.
    ASSERT_FALSE(run.frame_numbers.empty());
    EXPECT_EQ(run.frame_numbers.back(), 30u);
    for (size_t i = 0; i < run.frame_numbers.size(); ++i) EXPECT_EQ(run.frame_numbers[i], i);
    // The bars step by one pixel each frame and repeat only after 320 steps, so the frames
    // after the first copy to display memory all differ.
    const std::set<uint64_t> distinct(run.digests.begin() + 2, run.digests.end());
    EXPECT_EQ(distinct.size(), run.digests.size() - 2);
}

TEST(HeadlessRunner, FrameLimitEndsARunThatWouldGoOn) {
    const BarsRun run = run_bars({}, 12);
    EXPECT_EQ(run.status, STATUS_FRAME_LIMIT);
    EXPECT_EQ(run.frame_numbers.size(), 12u);
    EXPECT_EQ(exit_code_for(run.status), 0);
}

TEST(HeadlessRunner, EndScreenFramesFollowTheProgramsEndAndKeepItsStatus) {
    // The bars end at the retrace after the Escape at 30, in text mode.
    const BarsRun run = run_bars({{30, ESCAPE, KeyEvent::Kind::Press}}, 0, 10);
    EXPECT_EQ(run.status, COLOUR_BARS_EXIT_CODE);
    ASSERT_EQ(run.frame_numbers.size(), 31u + 10u);
    for (size_t i = 0; i < run.frame_numbers.size(); ++i) EXPECT_EQ(run.frame_numbers[i], i);
    // The screen stays as the program left it apart from the blinking cursor: two pictures.
    const std::set<uint64_t> end_pictures(run.digests.end() - 10, run.digests.end());
    EXPECT_EQ(end_pictures.size(), 2u);

    const BarsRun limited = run_bars({{30, ESCAPE, KeyEvent::Kind::Press}}, 35, 10);
    EXPECT_EQ(limited.status, STATUS_FRAME_LIMIT);
    EXPECT_EQ(limited.frame_numbers.size(), 35u);
}

TEST(HeadlessRunner, HandsOverTheAudioOfEveryFrameAndTheRest) {
    MachineConfig config;
    config.key_script = {{5, ESCAPE, KeyEvent::Kind::Press}};
    std::ostringstream console;
    config.standard_output = &console;
    Machine machine(config);
    int calls = 0;
    std::vector<AudioBatch> received;
    HeadlessOptions options;
    options.audio = [&](std::vector<AudioBatch>& out) {
        ++calls;
        out.push_back({11025, {{int16_t(calls), 0}}});
        out.push_back({22050, {{0, int16_t(calls)}}});
    };
    options.on_audio = [&](const AudioBatch& batch) { received.push_back(batch); };
    int frames = 0;
    options.on_frame = [&](const Frame&) { ++frames; };
    EXPECT_EQ(run_headless(machine, colour_bars_main, options), COLOUR_BARS_EXIT_CODE);
    // Once per frame, and once more for what was produced after the last one; in order.
    EXPECT_EQ(calls, frames + 1);
    ASSERT_EQ(received.size(), size_t(2 * calls));
    EXPECT_EQ(received[received.size() - 2].rate_hz, 11025);
    EXPECT_EQ(received.back().rate_hz, 22050);
    EXPECT_EQ(received.back().frames.at(0), (StereoFrame{0, int16_t(calls)}));
}

}  // namespace
