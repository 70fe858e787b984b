/*
 * Measures the timer interrupt on the emulated machine: how often it is raised, how often a
 * handler is entered, and at what exact times. Most tests install a handler on vector 8, program
 * the PIT's channel 0 and let time pass with `idle` or port reads, each of which costs one PIT
 * clock. Raised and delivered interrupts are counted separately, because one that falls in a
 * stretch with interrupts off may wait or be lost. Handlers get their state through the context
 * pointer bound into their far address, so the handler object must outlive the run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "machine_fixture.h"

namespace {

struct RateCase {
    uint16_t written;  // the divisor as the program writes it
    double divisor;    // what the PIT counts
};

class TimerRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(TimerRate, RaisesAndDeliversTheExactRateOverAnHour) {
    TestConsole console;
    Machine machine(console.config());
    CountingHandler handler;
    uint64_t raised_at_start = 0;
    machine.run([&](Pc& pc) {
        handler.install(pc);
        set_timer_divisor(pc, GetParam().written);
        // Read only after the divisor is set, so that interrupts raised earlier at the power-on
        // rate are left out.
        raised_at_start = machine.timer_interrupts_raised();
        VirtualTime end = machine.now() + ONE_HOUR;
        while (machine.now() < end) pc.idle();
    });
    // Divisor 120 gives 35,795,460 interrupts in the hour. The tolerance of one covers where the
    // hour falls within a period, so even a tiny error in the rate would add up and fail.
    double expected = 3600.0 * PIT_CLOCK_HZ / GetParam().divisor;
    EXPECT_NEAR(double(handler.entries), expected, 1.0);
    EXPECT_NEAR(double(machine.timer_interrupts_raised() - raised_at_start), expected, 1.0);
}

// The written value has 16 bits, so 0 stands for 65,536, the slowest rate, about 18.2 a second.
INSTANTIATE_TEST_SUITE_P(Divisors, TimerRate,
                         ::testing::Values(RateCase{120, 120}, RateCase{954, 954},
                                           RateCase{0, 65536}));

TEST(Timer, PowerOnRateKeepsTheBiosTimeOfDay) {
    TestConsole console;
    Machine machine(console.config());
    machine.run([&](Pc& pc) {
        while (machine.now() < ONE_HOUR) pc.idle();
    });
    // 3600 s x 1,193,182 / 65,536 = 65,543.4 ticks.
    EXPECT_NEAR(double(machine.bios_tick_count()), 65543.4, 1.0);
    EXPECT_FALSE(machine.bios_midnight_flag());
}

TEST(Timer, BiosCountWrapsAtMidnightAndSetsTheFlag) {
    TestConsole console;
    Machine machine(console.config());
    // One tick short of a full day: the count 0x1800B0, or 1,573,040 ticks, wraps to 0. The first
    // interrupt delivered is therefore the one that sets the flag.
    machine.poke32(0x40, 0x6C, 0x1800AF);
    machine.run([&](Pc& pc) {
        while (machine.timer_interrupts_delivered() == 0) pc.idle();
    });
    EXPECT_EQ(machine.bios_tick_count(), 0u);
    EXPECT_TRUE(machine.bios_midnight_flag());
}

TEST(Timer, HandlerThatNeverAcknowledgesIsEnteredOnce) {
    TestConsole console;
    Machine machine(console.config());
    CountingHandler handler;
    // Without the acknowledge the interrupt controller passes on no further timer interrupt, while
    // the timer itself goes on raising them at 1,193,182 / 120 a second.
    handler.acknowledge = false;
    machine.run([&](Pc& pc) {
        handler.install(pc);
        set_timer_divisor(pc, 120);
        while (machine.now() < ONE_SECOND) pc.idle();
    });
    EXPECT_EQ(handler.entries, 1u);
    EXPECT_EQ(machine.timer_interrupts_delivered(), 1u);
    EXPECT_NEAR(double(machine.timer_interrupts_raised()), 9943.18, 2.0);
}

// The handler acknowledges, then keeps interrupts off for 2,500 port reads (2.5 periods of
// divisor 1,000): one raise during it is latched and runs straight after, the rest are lost.
struct SlowHandler {
    Pc* pc = nullptr;
    uint64_t entries = 0;
    static void handle(void* context) {
        auto* self = static_cast<SlowHandler*>(context);
        ++self->entries;
        // Acknowledged before the slow part, so the next raise can be latched while this handler
        // is still running.
        self->pc->out(0x20, 0x20);
        for (int i = 0; i < 2500; ++i) self->pc->in(0x300);
    }
};

TEST(Timer, HandlerHoldingInterruptsOffLongerThanAPeriodLosesTheExtraOnes) {
    TestConsole console;
    Machine machine(console.config());
    SlowHandler handler;
    uint64_t raised_at_start = 0;
    machine.run([&](Pc& pc) {
        handler.pc = &pc;
        pc.set_vector(8, pc.far_address(&SlowHandler::handle, &handler));
        set_timer_divisor(pc, 1000);
        raised_at_start = machine.timer_interrupts_raised();
        VirtualTime end = machine.now() + ONE_SECOND;
        while (machine.now() < end) pc.idle();
    });
    // Raised: 1,193,182 / 1,000 a second. Delivered: back to back, one per 2,501 clocks.
    EXPECT_NEAR(double(machine.timer_interrupts_raised() - raised_at_start), 1193.182, 1.0);
    // One acknowledge and 2,500 reads make 2,501 clocks per entry, so about 477 entries a second,
    // out of some 1,193 raised.
    EXPECT_NEAR(double(handler.entries), 1193182.0 / 2501, 1.0);
    EXPECT_EQ(handler.entries, machine.timer_interrupts_delivered());
}

// A mixer-like handler: every 548th interrupt goes to the previous handler (the BIOS), which
// acknowledges it; all others are acknowledged here.
struct ChainingHandler {
    Pc* pc = nullptr;
    FarPtr previous;
    uint16_t countdown = 548;
    uint64_t chained = 0;
    bool flag_restored = true;

    static void handle(void* context) {
        auto* self = static_cast<ChainingHandler*>(context);
        // Decrements before testing, so starting from 548 exactly the 548th entry reaches 0 and
        // chains. That path sends no acknowledge of its own.
        if (--self->countdown == 0) {
            self->countdown = 548;
            ++self->chained;
            self->pc->call_as_interrupt(self->previous);
            // The chained call must give back the flag as this handler had it, which is off. If it
            // came back on, another timer interrupt could enter this handler before it returned.
            if (self->pc->interrupts_allowed()) self->flag_restored = false;
        } else {
            self->pc->out(0x20, 0x20);
        }
    }
};

TEST(Timer, ChainingEvery548thInterruptAdvancesTheBiosCountOncePer548) {
    TestConsole console;
    Machine machine(console.config());
    ChainingHandler handler;
    uint32_t ticks_at_start = 0;
    bool flag_after_foreground_call = false;
    uint32_t ticks_after_foreground_call = 0;
    machine.run([&](Pc& pc) {
        handler.pc = &pc;
        // Has to be read before the next line replaces the vector, or the handler would chain to
        // itself.
        handler.previous = pc.get_vector(8);
        pc.set_vector(8, pc.far_address(&ChainingHandler::handle, &handler));
        set_timer_divisor(pc, 120);
        ticks_at_start = machine.bios_tick_count();
        while (handler.chained < 100) pc.idle();

        // From the foreground, with interrupts allowed, the flag comes back allowed.
        uint32_t before = machine.bios_tick_count();
        pc.cli();
        pc.sti();
        // This call adds one BIOS tick of its own with no timer interrupt behind it. It is
        // measured separately and subtracted below, which leaves the 100 ticks that came from
        // chaining.
        pc.call_as_interrupt(handler.previous);
        flag_after_foreground_call = pc.interrupts_allowed();
        ticks_after_foreground_call = machine.bios_tick_count() - before;
    });
    // An exact count: the loop must stop at the 100th chained interrupt, with no further one
    // delivered before the run ends.
    EXPECT_EQ(machine.timer_interrupts_delivered(), 100u * 548u);
    EXPECT_EQ(machine.bios_tick_count() - ticks_at_start - ticks_after_foreground_call, 100u);
    EXPECT_TRUE(handler.flag_restored);  // held off again inside the handler
    EXPECT_TRUE(flag_after_foreground_call);
    EXPECT_EQ(ticks_after_foreground_call, 1u);
}

TEST(Timer, InterruptRaisedWhileHeldOffIsDeliveredAtTheNextMachineCall) {
    TestConsole console;
    Machine machine(console.config());
    CountingHandler handler;
    uint64_t entries_before_sti = 0;
    uint64_t entries_after_sti = 0;
    uint64_t entries_after_next_call = 0;
    machine.run([&](Pc& pc) {
        handler.install(pc);
        set_timer_divisor(pc, 120);
        pc.cli();
        // 1,000 clocks are 8.3 periods of 120, yet only one interrupt stays pending; that is why
        // the last check expects one more entry and not eight.
        for (int i = 0; i < 1000; ++i) pc.in(0x300);  // more than eight periods
        entries_before_sti = handler.entries;
        pc.sti();
        entries_after_sti = handler.entries;
        // Any machine call would do here: `sti` only allows the interrupt, and the handler runs at
        // the call that follows it.
        pc.get_vector(0);
        entries_after_next_call = handler.entries;
    });
    EXPECT_EQ(entries_after_sti, entries_before_sti);
    EXPECT_EQ(entries_after_next_call, entries_before_sti + 1);
}

struct TimingHandler {
    Machine* machine = nullptr;
    std::vector<VirtualTime> entries;
    static void handle(void* context) {
        auto* self = static_cast<TimingHandler*>(context);
        // The time is taken before the acknowledge, because that write moves the clock on by one.
        self->entries.push_back(self->machine->now());
        self->machine->out(0x20, 0x20);
    }
};

TEST(Timer, ChannelCountsFromTheHighByteWriteAndIdleRunsEachInterruptOnTime) {
    TestConsole console;
    Machine machine(console.config());
    TimingHandler handler{&machine, {}};
    machine.run([&](Pc& pc) {
        pc.set_vector(8, pc.far_address(&TimingHandler::handle, &handler));
        set_timer_divisor(pc, 120);  // three accesses: the high byte lands at 3 clocks
        // Each `idle` runs up to one interrupt, so three calls give three entries. The first comes
        // at 3 + 120 = 123 clocks and the second at 243; if the acknowledge delayed the timer, the
        // second would be at 244.
        for (int i = 0; i < 3; ++i) pc.idle();
    });
    // Each handler's acknowledge costs a clock after its entry; entries follow the period.
    EXPECT_EQ(handler.entries,
              (std::vector<VirtualTime>{123 * PIT_CLOCK_UNITS, 243 * PIT_CLOCK_UNITS,
                                        363 * PIT_CLOCK_UNITS}));
}

TEST(Timer, EveryPortAccessCostsOnePitClockAndServicesCostNothing) {
    TestConsole console;
    Machine machine(console.config());
    VirtualTime after_ports = 0;
    VirtualTime after_services = 0;
    machine.run([&](Pc& pc) {
        pc.out(0x300, 1);
        // A 16-bit write costs one clock like a byte write, although it covers two ports.
        pc.out16(0x300, 0x1234);
        pc.in(0x300);
        pc.in(0x3DA);  // a single read of the status port does not jump
        after_ports = machine.now();
        // From here on only DOS, BIOS and vector services are called, and the clock must stand
        // still through all of them.
        pc.dos_print_string("x$");
        pc.dos_allocate(1);
        pc.bios_set_video_mode(0x13);
        pc.get_vector(8);
        pc.interrupts_allowed();
        after_services = machine.now();
    });
    EXPECT_EQ(after_ports, 4 * PIT_CLOCK_UNITS);
    EXPECT_EQ(after_services, after_ports);
}

}  // namespace
