// The whole demo on the silent device, as a viewer meets it: when the scenes change, what
// Escape does, what the console says, how the program ends.
#include <gtest/gtest.h>

#include "demo/demo_main.h"
#include "demo/module_offset.h"
#include "demo_run.h"
#include "sound/core/sound.h"
#include "tune_timing.h"

namespace {

const std::string CLOSING = "THe FeN WaLDo koDeD iN 3 HouRS...   \r\n";

// The moment the tune's timer starts, between the two readings of the clock around
// sound_start: the start-up of the demo, on the same machine, up to that call.
struct TimerStart {
    VirtualTime earliest = 0;
    VirtualTime latest = 0;
};

TimerStart probe_timer_start(const DemoSetup& setup) {
    std::ostringstream quiet;
    MachineConfig config = demo_machine_config(setup);
    config.standard_output = &quiet;
    config.standard_error = &quiet;
    Machine machine(config);
    TimerStart start;
    machine.run([&](Pc& pc) {
        SoundContext sound(pc);
        pc.dos_resize(pc.psp_segment(), PROGRAM_PARAGRAPHS);
        sound_init(sound, INIT_AUTO);
        if (sound_load_module(sound, MODULE_FILE_OFFSET) != LOAD_OK) return;
        start.earliest = machine.now();
        sound_start(sound, 0);
        start.latest = machine.now();
        sound_shutdown(sound, 0);
    });
    return start;
}

// The first retrace at or after `time`, by the 70.086 Hz raster whose first retrace began at
// `first_retrace`.
uint64_t retrace_at_or_after(VirtualTime time, VirtualTime first_retrace) {
    if (time <= first_retrace) return 0;
    return uint64_t((time - first_retrace + RETRACE_PERIOD_UNITS - 1) / RETRACE_PERIOD_UNITS);
}

// The scenes change at the frames after the tune publishes orders 2, 4 and 6, by the row rule
// and timer period of the path the setup's device plays on.
void expect_scenes_at_orders_2_4_and_6(const DemoSetup& setup, RowRule rule, VirtualTime period,
                                       const std::string& device_said = "") {
    const auto published = order_publish_interrupts(
        read_bytes(std::string(FENWALDO_SOURCE_DIR) + "/assets/tune.mod"), rule);
    const TimerStart timer = probe_timer_start(setup);
    ASSERT_LT(timer.latest - timer.earliest, period) << "the start is known to within a period";

    const DemoRun run = run_demo(setup);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.console.find(device_said), std::string::npos) << run.console;
    ASSERT_FALSE(run.frames.empty());
    const VirtualTime first_retrace =
        run.frames.front().time - VirtualTime(run.frames.front().number) * RETRACE_PERIOD_UNITS;
    for (const FrameRecord& frame : run.frames) {
        ASSERT_EQ(frame.time, first_retrace + VirtualTime(frame.number) * RETRACE_PERIOD_UNITS)
            << "frames come at 70.086 Hz";
    }

    // The frame after which the presentation sees order k: the first retrace at or after the
    // interrupt that publishes it. The next frame already shows the new scene's palette.
    auto seen_at = [&](int order) {
        uint64_t interrupt = published.at(order);
        uint64_t early =
            retrace_at_or_after(timer.earliest + VirtualTime(interrupt) * period, first_retrace);
        uint64_t late =
            retrace_at_or_after(timer.latest + VirtualTime(interrupt) * period, first_retrace);
        EXPECT_EQ(early, late) << "order " << order << " is published too near a retrace to tell";
        return late;
    };
    const uint64_t two = seen_at(2), four = seen_at(4), six = seen_at(6);
    ASSERT_TRUE(run.scenes.glow && run.scenes.floor && run.scenes.picture);
    EXPECT_EQ(*run.scenes.floor, two + 1);
    EXPECT_EQ(*run.scenes.picture, four + 1);
    EXPECT_EQ(run.frames.back().number, six) << "the closing follows the frame that saw order 6";
    EXPECT_LT(run.end_time - run.frames.back().time, RETRACE_PERIOD_UNITS);
    // About 15 seconds of tune per scene at 70 frames a second.
    EXPECT_GT(two - *run.scenes.glow, 900u);
    EXPECT_GT(four - two, 900u);
    EXPECT_GT(six - four, 900u);
}

TEST(WholeDemo, ScenesChangeWhenTheTuneReachesOrders2_4And6) {
    expect_scenes_at_orders_2_4_and_6(DemoSetup{}, RowRule::Mixer, MIXER_PERIOD_UNITS);
}

// Both cards fitted, as the front end fits them by default: the UltraSound plays, its driver's
// rows one eighth as many of its eight times slower interrupts, and the scenes follow the same
// order positions as on the Sound Blaster.
TEST(WholeDemo, OnTheUltrasoundAndTheSoundBlasterTheScenesFollowTheSameOrders) {
    DemoSetup both;
    both.card = Card::Both;
    expect_scenes_at_orders_2_4_and_6(both, RowRule::Gus, GUS_PERIOD_UNITS, "ULTRASND (port 240h)");
    DemoSetup sound_blaster;
    sound_blaster.card = Card::SoundBlaster;
    expect_scenes_at_orders_2_4_and_6(sound_blaster, RowRule::Mixer, MIXER_PERIOD_UNITS,
                                      "BLASTER (port 220h)");
}

TEST(WholeDemo, EndsWithTheClosingLineAndStatus0) {
    const DemoRun run = run_demo();
    EXPECT_EQ(run.status, 0);
    ASSERT_GE(run.console.size(), CLOSING.size());
    EXPECT_EQ(run.console.substr(run.console.size() - CLOSING.size()), CLOSING)
        << "36 characters, three of them trailing blanks, then CR LF, and nothing after";
    EXPECT_EQ(CLOSING.size(), 38u);
    EXPECT_EQ(run.errors, "");
}

TEST(WholeDemo, EscapeHeldFromTheStartShowsOneFrameOfEachLaterScene) {
    DemoSetup setup;
    setup.keys = {{0, 0x01, KeyEvent::Kind::Hold}};
    const DemoRun run = run_demo(setup);
    EXPECT_EQ(run.status, 0);
    ASSERT_TRUE(run.scenes.glow && run.scenes.floor && run.scenes.picture);
    EXPECT_EQ(*run.scenes.floor, *run.scenes.glow + 1) << "scene one ends after its first frame";
    EXPECT_EQ(*run.scenes.picture, *run.scenes.floor + 1) << "one frame of scene two";
    EXPECT_EQ(run.frames.back().number, *run.scenes.picture) << "one frame of scene three";
    EXPECT_EQ(run.console.substr(run.console.size() - CLOSING.size()), CLOSING);
}

TEST(WholeDemo, EscapeEndsOnlyTheRunningScene) {
    const DemoRun plain = run_demo();
    ASSERT_TRUE(plain.scenes.glow && plain.scenes.floor && plain.scenes.picture);
    DemoSetup setup;
    const uint64_t press = *plain.scenes.glow + 100;
    setup.keys = {{press, 0x01, KeyEvent::Kind::Press}};
    const DemoRun run = run_demo(setup);
    ASSERT_TRUE(run.scenes.floor && run.scenes.picture);
    EXPECT_EQ(*run.scenes.floor, press + 1) << "scene one ends at the frame that sees Escape";
    EXPECT_EQ(*run.scenes.picture, *plain.scenes.picture) << "scene two runs on to order 4";
    EXPECT_EQ(run.frames.back().number, plain.frames.back().number);
}

TEST(WholeDemo, KeysBetweenTwoLooksGoUnseen) {
    const DemoRun plain = run_demo();
    ASSERT_TRUE(plain.scenes.glow && plain.scenes.floor);
    const uint64_t at = *plain.scenes.glow + 50;
    // Escape pressed and let go before the presentation looks, and Escape followed by
    // another key: the port holds a code that is not Escape's press either way.
    const std::vector<std::vector<KeyEvent>> scripts = {
        {{at, 0x01, KeyEvent::Kind::Hold}, {at, 0x01, KeyEvent::Kind::Release}},
        {{at, 0x01, KeyEvent::Kind::Hold}, {at, 0x39, KeyEvent::Kind::Hold}},
    };
    for (const auto& keys : scripts) {
        DemoSetup setup;
        setup.keys = keys;
        const DemoRun run = run_demo(setup);
        ASSERT_TRUE(run.scenes.floor);
        EXPECT_EQ(*run.scenes.floor, *plain.scenes.floor);
    }
}

TEST(WholeDemo, AMissingProgramFileEndsWithOneLineOnStandardErrorAndStatus1) {
    DemoSetup setup;
    setup.dos_directory = std::filesystem::temp_directory_path() / "fenwaldo-no-such-folder";
    const DemoRun run = run_demo(setup);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.errors,
        "Cannot load the tune from Fenwaldo.exe (load code 2: the file could not be read)\r\n");
    EXPECT_EQ(run.console.find("THe FeN"), std::string::npos);
    EXPECT_FALSE(run.scenes.glow) << "the display mode is never changed";
    for (const FrameRecord& frame : run.frames) EXPECT_EQ(frame.video_mode, 3);
}

TEST(WholeDemo, ASecondRunInTheSameProcessStartsAfresh) {
    const DemoRun first = run_demo();
    const DemoRun second = run_demo();
    ASSERT_EQ(first.frames.size(), second.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i) {
        ASSERT_EQ(first.frames[i].digest, second.frames[i].digest)
            << "frame " << first.frames[i].number;
    }
    EXPECT_EQ(first.console, second.console);
}

}  // namespace
