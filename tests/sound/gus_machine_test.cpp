// The UltraSound path on the emulated machine: init, load, start, play, shutdown, and what the
// card makes meanwhile.
#include <gtest/gtest.h>

#include <sstream>

#include "host/temporary_folder.h"
#include "platform/gf1.h"
#include "platform/machine.h"
#include "sound/core/sound.h"
#include "tests/support/module_builder.h"

namespace {

constexpr VirtualTime TIMER_PERIOD = 954 * PIT_CLOCK_UNITS;

// 64 periods of a 32-byte square wave of +-64, played once at note 47 (frequency value 206) on
// channel 0 from row 2; rows 0 and 1 are empty.
std::vector<uint8_t> square_wave_module() {
    ModuleBuilder module(4);
    std::vector<uint8_t> wave;
    for (int k = 0; k < 2048; ++k) wave.push_back(uint8_t(k % 32 < 16 ? 64 : -64));
    module.orders({0}).patterns(1).sample(1, 1024, 64).sample_data(1, wave);
    module.cell(0, 2, 0, {1, 47, 0, 0});
    return module.build();
}

struct Played {
    std::vector<int16_t> left;  // the left channel from when the note started
    size_t frames_before_note = 0;
    bool silent_before_note = true;
    uint32_t rate_hz = 0;
};

Played play_on_the_machine(uint32_t seconds) {
    TemporaryFolder folder;
    folder.write("FENWALDO.EXE", square_wave_module());
    std::ostringstream console;
    MachineConfig config;
    config.dos_directory = folder.path();
    config.standard_output = &console;
    config.gus_port = 0x240;
    config.environment = {"ULTRASND=240,3,3,5,5"};
    Machine machine(config);
    Gf1& card = *machine.gf1();
    Played played;
    VirtualTime note_time = 0;
    machine.run([&](Pc& pc) {
        SoundContext sound(pc);
        ASSERT_EQ(sound_init(sound, INIT_QUIET), DEVICE_GUS);
        ASSERT_EQ(sound_load_module(sound, 0), LOAD_OK);
        sound_start(sound, 0);
        const VirtualTime started = machine.now();
        while (sound.state.current_row < 3) pc.idle();
        // Row 2 is read on interrupt 3 x 150 + 1 after the start (150 interrupts a row).
        EXPECT_NEAR(double(machine.now() - started), double(451 * TIMER_PERIOD),
                    double(TIMER_PERIOD));
        note_time = machine.now();
        while (machine.now() < started + seconds * TIME_UNITS_PER_SECOND) pc.idle();
        sound_shutdown(sound, 0);
    });
    for (const SoundBlock& block : card.collect()) {
        played.rate_hz = block.format.rate.whole_hz();
        for (size_t i = 0; i < block.frames(); ++i) {
            const VirtualTime at = block.start + VirtualTime(i) * (TIME_UNITS_PER_SECOND / 41'160);
            if (at < note_time - TIMER_PERIOD) {
                ++played.frames_before_note;
                played.silent_before_note &= block.samples[2 * i] == 0;
            } else if (at > note_time) {
                played.left.push_back(block.samples[2 * i]);
            }
        }
    }
    return played;
}

// 206 / 1,024 of a byte a frame at 41,160 frames a second through a 32-byte wave: 258.76 Hz.
TEST(GusOnTheMachine, ANotePlaysOnTheCardAtItsPitchAndTime) {
    const Played played = play_on_the_machine(2);
    EXPECT_EQ(played.rate_hz, 41'160u);
    EXPECT_GT(played.frames_before_note, 14'000u);  // 451 interrupts of 0.8 ms
    EXPECT_TRUE(played.silent_before_note);

    // Rising edges: a positive sample after a negative one, zeros in between ignored.
    int edges = 0;
    size_t first_edge = 0, last_edge = 0;
    bool negative = false;
    for (size_t i = 0; i < played.left.size(); ++i) {
        const int16_t v = played.left[i];
        if (v > 0 && negative) {
            if (edges++ == 0) first_edge = i;
            last_edge = i;
        }
        if (v != 0) negative = v < 0;
    }
    EXPECT_EQ(edges, 63);
    const double hz = 41'160.0 * (edges - 1) / double(last_edge - first_edge);
    EXPECT_NEAR(hz, 41'160.0 * 103 / 512 / 32, 0.05);
    EXPECT_EQ(played.left.back(), 0) << "silent after the sample's end";
}

}  // namespace
