// The GF1 fitted in the machine: built from the configuration, on the bus, on the machine's
// clock.
#include <gtest/gtest.h>

#include "platform/gf1.h"
#include "tests/platform/machine_fixture.h"

namespace {

TEST(Gf1OnTheMachine, IsFittedOnlyWhenConfigured) {
    TestConsole console;
    Machine without(console.config());
    EXPECT_EQ(without.gf1(), nullptr);

    MachineConfig config = console.config();
    config.gus_port = 0x260;
    config.gus_memory_kb = 512;
    Machine with(config);
    ASSERT_NE(with.gf1(), nullptr);
    EXPECT_EQ(with.gf1()->base_port(), 0x260);
    EXPECT_EQ(with.gf1()->memory_kb(), 512u);
}

// A program sizes the card through its ports; the stream it leaves covers the run's virtual
// time at 44,100 frames a second (14 voices, as after power-on).
TEST(Gf1OnTheMachine, AnswersAtItsPortsAndRunsOnTheMachinesClock) {
    TestConsole console;
    MachineConfig config = console.config();
    config.gus_port = 0x240;
    config.gus_memory_kb = 256;
    Machine machine(config);
    uint32_t top = 0;
    machine.run([&](Pc& pc) {
        for (uint32_t bank = 0; bank < 0x100000 && top == 0; bank += 0x40000) {
            pc.out(0x343, 0x44);
            pc.out(0x345, uint8_t(bank >> 16));
            pc.out(0x343, 0x43);
            pc.out16(0x344, uint16_t(bank));
            pc.out(0x347, 0x52);
            if (pc.in(0x347) != 0x52) top = bank - 1;
        }
        for (int i = 0; i < 10'000; ++i) pc.in(0x240);
    });
    EXPECT_EQ(top, 0x3FFFFu);

    size_t frames = 0;
    for (const SoundBlock& block : machine.gf1()->collect()) {
        EXPECT_EQ(block.format.rate.whole_hz(), 44'100u);
        frames += block.frames();
    }
    EXPECT_EQ(frames, size_t(machine.now() * 44'100 / TIME_UNITS_PER_SECOND));
    EXPECT_GT(frames, 300u);
}

}  // namespace
