/*
 * Takes the public sound calls through their cycle of init, load, start and shutdown, and checks
 * what each leaves in the state, the timer vector and DOS memory. The Calls tests run on a fake PC
 * that logs port accesses and freed blocks, with interrupts delivered by hand. Some of them set up
 * a second, fresh context to reach a device state that the loaded one does not have. The last two
 * tests run whole cycles on the emulated machine, with a program file in a temporary folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "host/temporary_folder.h"
#include "platform/machine.h"
#include "platform/sound_blaster.h"
#include "sound/core/detection.h"
#include "sound/core/sound.h"
#include "sound/drivers/gus_driver.h"
#include "sound/drivers/mixer.h"
#include "tests/support/dac_blocks.h"
#include "tests/support/fake_pc.h"
#include "tests/support/module_builder.h"

namespace {

using Kind = PortAccess::Kind;

// Port 0x43 is the PC timer's command port and 0x40 the data port of its channel 0, the one behind
// interrupt 8. The log adds up, so it has to be cleared before the calls under test.
bool touches_timer(const FakePc& pc) {
    return std::any_of(pc.accesses.begin(), pc.accesses.end(),
                       [](const PortAccess& a) { return a.port == 0x43 || a.port == 0x40; });
}

// A machine with a tune loaded on the silent device.
struct Calls : ::testing::Test {
    FakePc pc;
    SoundContext sound{pc};
    SoundState& s = sound.state;

    // In SetUp and not in a constructor, because the ASSERT macros return from the function and a
    // constructor does not allow that.
    void SetUp() override {
        ModuleBuilder module(4);
        module.orders({0, 1, 0}).patterns(2).sample(1, 100, 64);
        module.cell(0, 0, 0, {1, 30, 0x04, 0x44}).cell(0, 1, 1, {1, 40, 0x07, 0x24});
        ASSERT_EQ(sound_init(sound, INIT_SILENT), DEVICE_SILENT);
        ASSERT_EQ(sound_load_module(sound, install_program_file(pc, module.build())), LOAD_OK);
        // Drops what init and load did, so that the tests see only the accesses of their own
        // calls.
        pc.clear_log();
    }
};

}  // namespace

TEST_F(Calls, ShutdownLeavesTheStartValues) {
    sound_start(sound, 0);
    ASSERT_EQ(pc.get_vector(8), mixer_handler_address(sound));
    // Row 0 is read on interrupt 1,201, row 1 on 2,401 and row 2 on 3,601. After 3,605 interrupts
    // the published row is the next one, 3.
    for (int i = 0; i < 1200 * 3 + 5; ++i) pc.deliver_interrupt(8);
    ASSERT_EQ(s.current_row, 3);
    sound_shutdown(sound, 0);

    EXPECT_EQ(s.sequencer.speed, 6);
    EXPECT_EQ(s.sequencer.tempo, 125);
    EXPECT_EQ(s.sequencer.row_counter, 0u);
    EXPECT_EQ(s.sequencer.order_position, 0);
    for (TickHandler handler : s.sequencer.tick_handler) EXPECT_EQ(handler, tick_nothing);
    for (const MixerChannel& channel : s.channels) EXPECT_EQ(channel.step, 0xFFFFFFFFu);
    for (const EffectRequest& r : s.effect_requests) EXPECT_EQ(r.command, 0);
    EXPECT_EQ(s.device_type, DEVICE_SILENT);
    EXPECT_EQ(s.current_row, 3) << "the published position keeps its last value";
    EXPECT_EQ(pc.get_vector(8), FakePc::BIOS_TIMER);
    // Shutdown frees the block but leaves pattern_segment at its old value, which is why it can
    // still be compared here.
    EXPECT_EQ(pc.freed_segments, (std::vector<uint16_t>{s.pattern_segment}));
}

TEST_F(Calls, SecondStartDoesNothing) {
    sound_start(sound, 0);
    pc.clear_log();
    sound_start(sound, 0);
    EXPECT_TRUE(pc.accesses.empty());
    // Had the second start saved the vector again, shutdown would put the sound handler back in
    // place of the BIOS one.
    EXPECT_EQ(s.old_timer_vector, FakePc::BIOS_TIMER) << "the handler is not chained to itself";
    EXPECT_EQ(pc.get_vector(8), mixer_handler_address(sound));
    sound_shutdown(sound, 0);
    EXPECT_EQ(pc.get_vector(8), FakePc::BIOS_TIMER);
}

TEST_F(Calls, ShutdownWithoutStartLeavesTimerAndVectorAlone) {
    // A loaded song owns its pattern block even if it was never started, so shutdown has to free
    // it all the same.
    const uint16_t pattern_block = s.pattern_segment;
    sound_shutdown(sound, 0);
    EXPECT_FALSE(touches_timer(pc));
    EXPECT_EQ(pc.get_vector(8), FakePc::BIOS_TIMER);
    EXPECT_EQ(pc.freed_segments, (std::vector<uint16_t>{pattern_block}));
    EXPECT_EQ(s.channels[0].step, 0xFFFFFFFFu);
}

TEST_F(Calls, NoDeviceStartsNothingAndShutdownOnlyResets) {
    FakePc machine;
    SoundContext fresh(machine);
    // Changed from the start value of 6, so the reset shows even though there is no device.
    fresh.state.sequencer.speed = 3;
    sound_start(fresh, 0);
    EXPECT_TRUE(machine.accesses.empty());
    EXPECT_EQ(machine.get_vector(8), FakePc::BIOS_TIMER);
    sound_shutdown(fresh, 0);
    EXPECT_TRUE(machine.accesses.empty());
    EXPECT_TRUE(machine.freed_segments.empty());
    EXPECT_EQ(fresh.state.sequencer.speed, 6);
}

TEST_F(Calls, UltrasoundStartsItsOwnDriverAndFreesNothing) {
    FakePc machine;
    SoundContext gus(machine);
    set_gus_ports(gus.state, 0x240);
    // Set by hand in place of sound_init; the device type decides which driver's handler goes into
    // vector 8.
    gus.state.device_type = DEVICE_GUS;
    gus.state.samples.segment[1] = 0x3000;  // as if a block were recorded: never freed here
    gus.state.samples.allocated[1] = 1;
    sound_start(gus, 0);
    EXPECT_EQ(machine.get_vector(8), gus_handler_address(gus));
    sound_shutdown(gus, 0);
    EXPECT_EQ(machine.get_vector(8), FakePc::BIOS_TIMER);
    EXPECT_EQ(gus.state.samples.allocated[1], 1);
    EXPECT_EQ(gus.state.device_type, DEVICE_GUS);
}

// Before the first row is read, the published position is where the song starts: order 0,
// row 0 and the pattern order 0 names, on either driver.
TEST(CallsOnTheMachine, StartPublishesThePositionTheSongStartsAt) {
    const TemporaryFolder folder;
    ModuleBuilder module(4);
    // Order 0 names pattern 1, so the expected pattern differs both from a zeroed state and from
    // the stale 7 set below.
    module.orders({1, 0}).patterns(2).sample(1, 100, 64);
    folder.write("FENWALDO.EXE", module.build());
    const struct {
        uint16_t mode;
        uint8_t device;
    } cases[] = {{INIT_AUTO, DEVICE_GUS}, {INIT_NO_GUS, DEVICE_SB}, {INIT_SILENT, DEVICE_SILENT}};
    for (const auto& c : cases) {
        // Plain copies: clang 14, the web build's compiler, cannot capture structured bindings
        // in a lambda, which C++20 allows.
        const uint16_t mode = c.mode;
        const uint8_t device = c.device;
        std::ostringstream console;
        MachineConfig config;
        config.dos_directory = folder.path();
        config.sound_blaster_port = 0x220;
        config.gus_port = 0x240;
        config.standard_output = &console;
        Machine machine(config);
        // Filled between start and shutdown, because the sound context ends with the lambda and
        // shutdown resets part of the state.
        SoundState seen;
        machine.run([&](Pc& pc) {
            SoundContext sound(pc);
            // Shrinks the program's own block to 0x1000 paragraphs, 64 KB, so that DOS has memory
            // to hand out when the module is loaded.
            pc.dos_resize(pc.psp_segment(), 0x1000);
            ASSERT_EQ(sound_init(sound, mode), device);
            ASSERT_EQ(sound_load_module(sound, 0), LOAD_OK);
            sound.state.current_pattern = 7;  // what a song before might have left
            sound_start(sound, 0);
            seen = sound.state;
            sound_shutdown(sound, 0);
        });
        EXPECT_EQ(seen.current_order, 0) << mode;
        EXPECT_EQ(seen.current_row, 0) << mode;
        EXPECT_EQ(seen.current_pattern, 1) << mode;
    }
}

// One whole cycle on the machine's Sound Blaster, as a host makes it: memory given back to
// DOS first, then init, load, start, a while of play, shutdown.
TEST(CallsOnTheMachine, SoundBlasterCycleGivesEverythingBack) {
    const TemporaryFolder folder;
    ModuleBuilder module(4);
    // The length of 200 counts words, matching the 400 bytes below. The loop spans the whole
    // sample, so the note keeps sounding through the run.
    module.orders({0}).patterns(1).sample(1, 200, 64, 0, 200);
    module.sample_data(1, std::vector<uint8_t>(400, 0x40));
    module.cell(0, 0, 0, {1, 40, 0, 0});
    folder.write("FENWALDO.EXE", module.build());
    std::ostringstream console;
    MachineConfig config;
    config.dos_directory = folder.path();
    config.sound_blaster_port = 0x220;
    config.standard_output = &console;
    Machine machine(config);
    machine.run([&](Pc& pc) {
        SoundContext sound(pc);
        const FarPtr bios_timer = pc.get_vector(8);
        pc.dos_resize(pc.psp_segment(), 0x1000);
        // A request for 0xFFFF paragraphs cannot be met, and DOS answers with the size of the
        // largest free block in BX. Measured after the resize, so that the same request after
        // shutdown is comparable.
        const uint16_t free_before = pc.dos_allocate(0xFFFF).bx;
        ASSERT_EQ(sound_init(sound, INIT_AUTO), DEVICE_SB);
        ASSERT_EQ(sound_load_module(sound, 0), LOAD_OK);
        sound_start(sound, 0);
        // Long enough to read row 1, on interrupt 2,401, so the published row is 2.
        for (int i = 0; i < 1200 * 2 + 10; ++i) pc.idle();
        EXPECT_EQ(sound.state.current_row, 2);
        sound_shutdown(sound, 0);
        EXPECT_EQ(pc.get_vector(8), bios_timer);
        EXPECT_EQ(pc.dos_allocate(0xFFFF).bx, free_before);
        EXPECT_EQ(sound.state.device_type, DEVICE_SB);
    });
    const std::vector<uint8_t> dac = dac_values(machine.sound_blaster()->collect());
    // Channel 0 gives 0x40 + 128; averaged with three silent channels and the four effect
    // channels: ((192 + 3 * 128) / 4 + 128) / 2 = 136.
    EXPECT_NE(std::count(dac.begin(), dac.end(), uint8_t(136)), 0) << "the sample played";
}
