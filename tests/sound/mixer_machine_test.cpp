// The mixer on the whole emulated machine: timer, sequencer, mixer and the DSP device together.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "host/temporary_folder.h"
#include "platform/machine.h"
#include "platform/sound_blaster.h"
#include "sound/core/sound.h"
#include "sound/drivers/mixer.h"
#include "tests/support/dac_output.h"
#include "tests/support/module_builder.h"

namespace {

constexpr VirtualTime MIXER_PERIOD = MIXER_TIMER_DIVISOR * PIT_CLOCK_UNITS;

// One pattern; channel 0 starts a looping sample of constant bytes 64 at full volume on row 0.
std::vector<uint8_t> one_note_module() {
    return ModuleBuilder(4)
        .orders({0})
        .patterns(1)
        .sample(1, 100, 64, 0, 100)
        .sample_data(1, std::vector<uint8_t>(200, 64))
        .cell(0, 0, 0, {1, 47, 0, 0})
        .build();
}

struct MixerOnMachine : ::testing::Test {
    TemporaryFolder folder;
    std::ostringstream out, err;
    std::vector<uint8_t> samples;  // the DAC at the mixer's rate
    uint16_t row_after = 0;

    MachineConfig config(bool sound_blaster) {
        folder.write("FENWALDO.EXE", one_note_module());
        MachineConfig c;
        c.dos_directory = folder.path();
        c.standard_output = &out;
        c.standard_error = &err;
        if (sound_blaster) {
            c.sound_blaster_port = 0x220;
            c.environment = {"BLASTER=A220 I7 D1 T3"};
        }
        return c;
    }

    // Loads the module, installs the mixer, runs `interrupts` timer interrupts, removes it.
    void play(Machine& machine, int interrupts, uint16_t mode = INIT_AUTO) {
        machine.run([&](Pc& pc) {
            pc.dos_resize(pc.psp_segment(), 0x1000);  // give back what the loader needs
            SoundContext sound(pc);
            sound_init(sound, mode);
            ASSERT_EQ(sound_load_module(sound, 0), LOAD_OK);
            mixer_install(sound, 0);
            for (int i = 0; i < interrupts; ++i) pc.idle();
            row_after = sound.state.current_row;
            mixer_remove(sound, 0);
        });
        if (SoundBlaster* card = machine.sound_blaster())
            samples = samples_at_period(card->collect(), MIXER_PERIOD);
    }
};

TEST_F(MixerOnMachine, TheFirstRowSoundsAfterOneRowTime) {
    Machine machine(config(true));
    play(machine, 1300);
    // Channel 0 gives 64 + 128, the other three 128: (192 + 3 x 128) >> 2 = 144; the silent
    // effect channels average 128, and with music playing the sum is halved: 136. The DAC
    // holds each interrupt's value until the next period, when it is sampled.
    ASSERT_GE(samples.size(), 1250u);
    EXPECT_TRUE(
        std::all_of(samples.begin(), samples.begin() + 1200, [](uint8_t v) { return v == 128; }));
    EXPECT_TRUE(std::all_of(samples.begin() + 1200, samples.begin() + 1250,
                            [](uint8_t v) { return v == 136; }));
    EXPECT_EQ(row_after, 1);
    EXPECT_EQ(machine.timer_interrupts_raised() - machine.timer_interrupts_delivered(), 0u)
        << "the handler fits easily in its period";
}

TEST_F(MixerOnMachine, ADspThatNeverBecomesReadyDoesNotStopTheTune) {
    Machine machine(config(true));
    machine.sound_blaster()->set_always_busy(true);
    const uint32_t ticks_before = machine.bios_tick_count();
    play(machine, 3 * MIXER_CHAIN_INTERVAL);
    EXPECT_EQ(row_after, 1) << "the sequencer ran on every interrupt";
    EXPECT_GE(machine.bios_tick_count() - ticks_before, 3u)
        << "the clock was handed its interrupts";
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](uint8_t v) { return v == 0x80; }))
        << "nothing reached the DSP, not even the speaker command";
    EXPECT_FALSE(machine.sound_blaster()->speaker_on());
}

TEST_F(MixerOnMachine, TheSilentDeviceAdvancesTheTuneAlike) {
    Machine machine(config(false));
    play(machine, 1300, INIT_SILENT);
    EXPECT_EQ(machine.sound_blaster(), nullptr);
    EXPECT_EQ(row_after, 1);
    EXPECT_EQ(machine.unclaimed_port_accesses(), 0u) << "no DSP port was touched";
}

TEST_F(MixerOnMachine, RemoveSwitchesTheSpeakerOffAndGivesTheTimerBack) {
    Machine machine(config(true));
    play(machine, 10);
    EXPECT_FALSE(machine.sound_blaster()->speaker_on());
    const uint64_t raised = machine.timer_interrupts_raised();
    const uint32_t ticks = machine.bios_tick_count();
    const VirtualTime before = machine.now();
    machine.run([](Pc& pc) {
        for (int i = 0; i < 3; ++i) pc.idle();
    });
    EXPECT_EQ(machine.timer_interrupts_raised(), raised + 3);
    EXPECT_EQ(machine.bios_tick_count(), ticks + 3) << "the BIOS handler has vector 8 again";
    EXPECT_GT(machine.now() - before, 2 * 65536 * PIT_CLOCK_UNITS) << "at the standard rate";
}

}  // namespace
