/*
 * Checks the timing of the vertical retrace as a program polling port 0x3DA sees it, and then the
 * VGA state that frames and ports expose. The retrace tests compare the machine's clock with start
 * times computed from the raster's dot counts, with interrupts off, with a fast timer running,
 * over an hour, and after a run cut short. The clock belongs to the machine and not to a run, so a
 * second `run` continues the same raster. The later tests cover frame contents, the default
 * palette, the DAC index and accesses to unclaimed ports.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine_fixture.h"
#include "platform/vga.h"

namespace {

// Retrace k begins 412 lines into frame k; a frame is 800 x 449 dots at 25.175 MHz.
constexpr VirtualTime retrace_start(uint64_t k) {
    // In dots, a frame is 800 x 449 = 359,200 and the retrace begins 329,600 into it, so retrace 0
    // starts at dot 329,600 and retrace 1 at dot 688,800.
    return VirtualTime(k) * 800 * 449 * VGA_DOT_UNITS + 412 * 800 * VGA_DOT_UNITS;
}

TEST(Retrace, WaitIdiomReturnsExactlyAtEachRetraceStart) {
    TestConsole console;
    Machine machine(console.config());
    std::vector<VirtualTime> returns;
    machine.run([&](Pc& pc) {
        for (int i = 0; i < 3; ++i) {
            wait_vertical_retrace(pc);  // called inside a retrace: waits for the next one
            returns.push_back(machine.now());
        }
        for (int i = 0; i < 1000; ++i) pc.in(0x300);  // somewhere in frame 3
        // The reads took 1,000 PIT clocks, about 0.84 ms, far longer than the two lines (about 64
        // us) of a retrace. This wait therefore starts with the bit clear, unlike the second and
        // third, which start with it set.
        wait_vertical_retrace(pc);
        returns.push_back(machine.now());
    });
    EXPECT_EQ(returns, (std::vector<VirtualTime>{retrace_start(0), retrace_start(1),
                                                 retrace_start(2), retrace_start(3)}));
}

TEST(Retrace, WithInterruptsHeldOffTheWaitLandsOnTheRetraceStartEveryFrame) {
    TestConsole console;
    Machine machine(console.config());
    uint64_t exact = 0;
    machine.run([&](Pc& pc) {
        set_timer_divisor(pc, 120);
        // Must come after `set_timer_divisor`, which ends by allowing interrupts again. The timer
        // keeps running at nearly 10,000 a second, but no handler can run between the retrace
        // start and the end of the wait.
        pc.cli();
        for (uint64_t k = 0; k < 1000; ++k) {
            wait_vertical_retrace(pc);
            if (machine.now() == retrace_start(k)) ++exact;
        }
    });
    EXPECT_EQ(exact, 1000u);
}

TEST(Retrace, TimerInterruptsRunDuringTheWaitAndNoRetraceIsMissed) {
    TestConsole console;
    Machine machine(console.config());
    CountingHandler handler;
    uint64_t late = 0;
    machine.run([&](Pc& pc) {
        handler.install(pc);
        set_timer_divisor(pc, 120);
        for (uint64_t k = 0; k < 1000; ++k) {
            wait_vertical_retrace(pc);
            // At worst a handler (one access) and the read after it follow the retrace start.
            VirtualTime after = machine.now() - retrace_start(k);
            // Three PIT clocks are about 2.5 us, well inside a retrace of about 64 us. A missed
            // retrace would put `after` a whole frame out, so it would be counted here for that
            // wait and for the ones after it.
            if (after < 0 || after > 3 * PIT_CLOCK_UNITS) ++late;
        }
    });
    EXPECT_EQ(late, 0u);
    // The loop ends at retrace 999, about 14.27 s in, which at 1,193,182 / 120 = 9,943 interrupts
    // a second is roughly 141,900 entries.
    EXPECT_NEAR(double(handler.entries),
                double(retrace_start(999)) * PIT_CLOCK_HZ / 120 / TIME_UNITS_PER_SECOND, 2.0);
}

TEST(Retrace, SeventyPointZeroEightSixPerSecondOverAnHour) {
    TestConsole console;
    Machine machine(console.config());
    uint64_t frames = 0;
    uint64_t last_number = 0;
    machine.on_frame([&](const Frame& frame) {
        // The last `idle` may carry the clock past the hour; a frame delivered then must not be
        // counted.
        if (frame.time > ONE_HOUR) return;
        ++frames;
        last_number = frame.number;
    });
    machine.run([&](Pc& pc) {
        while (machine.now() < ONE_HOUR) pc.idle();
    });
    // 3600 x 25,175,000 / (800 x 449) = 252,310.69
    EXPECT_NEAR(double(frames), 252310.69, 1.0);
    // Frames are numbered from 0, so this holds only if no number was skipped or repeated.
    EXPECT_EQ(last_number + 1, frames);
}

// A host may end a run from its frame sink; the machine must go on from there on time, as the
// next program on the same hardware sees it.
TEST(Retrace, AFrameSinkThatEndsTheRunLeavesTheRasterOnTime) {
    TestConsole console;
    Machine machine(console.config());
    machine.on_frame([](const Frame& frame) {
        // Thrown at the start of retrace 2, while the program is inside a port read; `run` turns
        // it into the return value 5.
        if (frame.number == 2) throw ProgramExit{5};
    });
    EXPECT_EQ(machine.run([](Pc& pc) {
        for (;;) wait_vertical_retrace(pc);
    }),
              5);
    machine.on_frame([](const Frame&) {});
    VirtualTime retrace_ended = 0;
    VirtualTime next_began = 0;
    machine.run([&](Pc& pc) {
        // The second program starts inside retrace 2, where the first was stopped, so this loop
        // finds the end of that same retrace, two lines after its start. If the interrupted run
        // had left the raster behind or ahead, both recorded times would be off.
        while (pc.in(0x3DA) & 8) {
        }
        retrace_ended = machine.now();
        while (!(pc.in(0x3DA) & 8)) {
        }
        next_began = machine.now();
    });
    EXPECT_EQ(retrace_ended, retrace_start(2) + 2 * Vga::LINE_UNITS);
    EXPECT_EQ(next_began, retrace_start(3));
}

TEST(Retrace, FramesCarryDisplayMemoryAndTheDacAtTheRetraceStart) {
    TestConsole console;
    Machine machine(console.config());
    std::vector<Frame> frames;
    machine.on_frame([&](const Frame& frame) { frames.push_back(frame); });
    machine.run([&](Pc& pc) {
        pc.bios_set_video_mode(0x13);
        wait_vertical_retrace(pc);  // frame 0: the cleared screen
        // Offset 321 is row 1, column 1 of the 320-pixel-wide mode. It is written after frame 0
        // was taken, so it may appear only in frame 1.
        pc.poke8(0xA000, 321, 7);
        pc.out(0x3C8, 7);
        pc.out(0x3C9, 0x3F);
        pc.out(0x3C9, 0x40 | 0x10);  // 6 bits kept
        pc.out(0x3C9, 0x01);
        wait_vertical_retrace(pc);  // frame 1
    });
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].number, 0u);
    EXPECT_EQ(frames[0].time, retrace_start(0));
    EXPECT_EQ(frames[0].video_mode, 0x13);
    EXPECT_EQ(frames[0].pixels[321], 0);
    EXPECT_EQ(frames[1].number, 1u);
    EXPECT_EQ(frames[1].pixels[321], 7);
    // Three components per colour: entry 7 starts at 7 x 3 = 21, in the order red, green, blue.
    // The green value written as 0x50 arrives as 0x10.
    EXPECT_EQ(frames[1].palette[21], 0x3F);
    EXPECT_EQ(frames[1].palette[22], 0x10);
    EXPECT_EQ(frames[1].palette[23], 0x01);
}

TEST(Vga, ModeSetClearsDisplayMemoryAndLoadsTheDefaultPalette) {
    TestConsole console;
    Machine machine(console.config());
    std::vector<uint8_t> palette;
    bool cleared = false;
    machine.run([&](Pc& pc) {
        // Fills the screen with a non-zero value first, so that the zeros found afterwards must
        // come from the mode set. 64,000 is 320 x 200, which makes 63,999 the last pixel.
        pc.fill_memory(0xA000, 0, 0x5A, 64000);
        pc.bios_set_video_mode(0x13);
        cleared = pc.peek8(0xA000, 0) == 0 && pc.peek8(0xA000, 63999) == 0;
        // Sets the read index to 0; it then moves on by itself, so 256 x 3 = 768 reads fetch the
        // whole palette.
        pc.out(0x3C7, 0);
        for (int i = 0; i < 768; ++i) palette.push_back(pc.in(0x3C9));
    });
    EXPECT_TRUE(cleared);
    auto entry = [&](int i) {
        return std::vector<uint8_t>{palette[size_t(i) * 3], palette[size_t(i) * 3 + 1],
                                    palette[size_t(i) * 3 + 2]};
    };
    using Rgb = std::vector<uint8_t>;
    EXPECT_EQ(entry(1), (Rgb{0x00, 0x00, 0x2A}));    // blue
    EXPECT_EQ(entry(6), (Rgb{0x2A, 0x15, 0x00}));    // brown
    EXPECT_EQ(entry(15), (Rgb{0x3F, 0x3F, 0x3F}));   // white
    EXPECT_EQ(entry(23), (Rgb{0x18, 0x18, 0x18}));   // grey ramp
    // The hue part runs from 32 to 247 in blocks of 72, with three blocks of 24 hues in each
    // brightness. Hence 44 is halfway round the first circle, opposite blue, 104 = 32 + 72 starts
    // the next brightness, and 248 is the first of the black entries after it.
    EXPECT_EQ(entry(32), (Rgb{0x00, 0x00, 0x3F}));   // first hue block starts at blue
    EXPECT_EQ(entry(44), (Rgb{0x3F, 0x3F, 0x00}));   // yellow
    EXPECT_EQ(entry(104), (Rgb{0x00, 0x00, 0x1C}));  // darker block
    EXPECT_EQ(entry(247), (Rgb{0x0B, 0x0C, 0x10}));  // last hue
    EXPECT_EQ(entry(248), (Rgb{0x00, 0x00, 0x00}));
}

TEST(Vga, DacIndexMovesOnAfterBlueAndWrapsAround) {
    TestConsole console;
    Machine machine(console.config());
    std::vector<uint8_t> read_back;
    machine.run([&](Pc& pc) {
        pc.out(0x3C8, 255);
        // Values 1 to 3 fill entry 255 and 4 to 6 fill entry 0 after the wrap, which leaves the
        // index at 1, the first value in the list below. The reads from 255 follow the same path.
        for (int v = 1; v <= 6; ++v) pc.out(0x3C9, uint8_t(v));
        read_back.push_back(pc.in(0x3C8));
        pc.out(0x3C7, 255);
        for (int i = 0; i < 6; ++i) read_back.push_back(pc.in(0x3C9));
    });
    EXPECT_EQ(read_back, (std::vector<uint8_t>{1, 1, 2, 3, 4, 5, 6}));
}

TEST(Ports, UnclaimedPortsReadFfAndIgnoreWritesAndAreCounted) {
    TestConsole console;
    Machine machine(console.config());
    uint8_t value = 0;
    machine.run([&](Pc& pc) {
        pc.out(0x300, 0x12);
        value = pc.in(0x300);
        pc.out16(0x310, 0x1234);
        pc.out(0x20, 0x20);  // the interrupt controller is there
    });
    EXPECT_EQ(value, 0xFF);
    // The byte write and the byte read count one each and the 16-bit write counts two, one for
    // each port it covers; the write to 0x20 adds nothing.
    EXPECT_EQ(machine.unclaimed_port_accesses(), 4u);
}

}  // namespace
