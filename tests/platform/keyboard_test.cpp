/*
 * Runs small programs on the emulated machine and checks what they see of the keyboard and the
 * interrupt vectors, and that a run can be repeated exactly. Keys arrive either from a script
 * indexed by retrace number or from calls made in the frame callback, and the programs read them
 * at port 0x60 once per retrace. The vector test calls routines through far addresses and compares
 * them with the table in low memory. The last test reduces each frame to a checksum and compares
 * two runs on separate machines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine_fixture.h"

namespace {

// Reads port 0x60 just after each of the first `frames` retrace starts.
std::vector<uint8_t> scan_codes_per_retrace(Machine& machine, int frames) {
    std::vector<uint8_t> codes;
    machine.run([&](Pc& pc) {
        for (int i = 0; i < frames; ++i) {
            wait_vertical_retrace(pc);
            codes.push_back(pc.in(0x60));
        }
    });
    return codes;
}

TEST(Keyboard, ScriptPressHoldAndReleaseAtRetraceNumbers) {
    TestConsole console;
    MachineConfig config = console.config();
    // The entries are deliberately not in time order. The numbers count retraces from 0 and match
    // the index in the result: Escape's make code 0x01 is read at index 1 and its break code 0x81
    // at index 2, which the port then repeats until Enter goes down at 5.
    config.key_script = {
        {5, 0x1C, KeyEvent::Kind::Hold},   // Enter down, and it stays down
        {1, 0x01, KeyEvent::Kind::Press},  // Escape: make at 1, break at 2
        {7, 0x1C, KeyEvent::Kind::Release},
    };
    Machine machine(config);
    EXPECT_EQ(scan_codes_per_retrace(machine, 9),
              (std::vector<uint8_t>{0x00, 0x01, 0x81, 0x81, 0x81, 0x1C, 0x1C, 0x9C, 0x9C}));
}

TEST(Keyboard, LiveKeysFromTheHostAreSeenAtTheNextRead) {
    TestConsole console;
    Machine machine(console.config());
    machine.on_frame([&](const Frame& frame) {
        // The callback for frame 2 runs at that retrace's start, before the program's wait
        // returns, so the key is already in the read at index 2.
        if (frame.number == 2) machine.keyboard().key_down(0x39);
        if (frame.number == 3) machine.keyboard().key_up(0x39);
    });
    EXPECT_EQ(scan_codes_per_retrace(machine, 5),
              (std::vector<uint8_t>{0x00, 0x00, 0x39, 0xB9, 0xB9}));
}

TEST(Vectors, LiveInLowMemoryAndHandlersGetStableFarAddresses) {
    TestConsole console;
    Machine machine(console.config());
    int a = 0;
    int b = 0;
    InterruptRoutine routine = [](void* context) { ++*static_cast<int*>(context); };
    FarPtr first;
    FarPtr again;
    FarPtr other;
    FarPtr power_on;
    machine.run([&](Pc& pc) {
        power_on = pc.get_vector(8);
        first = pc.far_address(routine, &a);
        again = pc.far_address(routine, &a);
        // Same routine, different context: the address stands for the pair, so this one must
        // differ from `first`.
        other = pc.far_address(routine, &b);
        pc.set_vector(0x1C, first);
        pc.call_as_interrupt(pc.get_vector(0x1C));
        pc.call_as_interrupt(other);
        pc.call_as_interrupt(power_on);  // the BIOS handler chains to 1Ch
    });
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // A vector takes four bytes, offset first and then segment, so vector 0x1C starts at 0x70.
    EXPECT_EQ(machine.peek16(0, 0x1C * 4), first.offset);
    EXPECT_EQ(machine.peek16(0, 0x1C * 4 + 2), first.segment);
    EXPECT_EQ(FarPtr{machine.peek16(0, 0x20)}.offset, power_on.offset);
    // `a` is counted once by the direct call through 1Ch and once more by the power-on handler's
    // chain; `b` is reached only through its own far address.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

// A small program: colour bars that move on at every retrace, until Escape.
int run_bars(Machine& machine, std::vector<uint64_t>& frame_sums) {
    machine.on_frame([&](const Frame& frame) {
        // Each step multiplies before it adds, so the order of the values matters as well as the
        // values; overflow simply wraps. A stride of 7 does not divide the 320-pixel row, so the
        // sampled columns shift from row to row.
        uint64_t sum = frame.number;
        for (size_t i = 0; i < frame.pixels.size(); i += 7) sum = sum * 31 + frame.pixels[i];
        for (uint8_t component : frame.palette) sum = sum * 31 + component;
        frame_sums.push_back(sum);
    });
    return machine.run([](Pc& pc) {
        pc.bios_set_video_mode(0x13);
        for (uint8_t step = 0;; ++step) {
            wait_vertical_retrace(pc);
            // Eight bars of 40 pixels on the top row. `step` wraps after 255, which only repeats
            // the colours.
            for (uint16_t x = 0; x < 320; ++x) pc.poke8(0xA000, x, uint8_t(x / 40 + step));
            if (pc.in(0x60) == 1) break;
        }
        pc.bios_set_video_mode(3);
        pc.dos_exit(7);
    });
}

TEST(Determinism, SameKeyScriptGivesTheSameFramesAndExitCode) {
    std::vector<uint64_t> first;
    std::vector<uint64_t> second;
    int status[2];
    for (int run = 0; run < 2; ++run) {
        TestConsole console;
        MachineConfig config = console.config();
        config.key_script = {{40, 0x01, KeyEvent::Kind::Press}};
        Machine machine(config);
        status[run] = run_bars(machine, run == 0 ? first : second);
    }
    EXPECT_EQ(status[0], 7);
    EXPECT_EQ(status[1], 7);
    // Escape is pressed at retrace 40 and the program leaves right after that wait, so frames 0 to
    // 40 were delivered.
    EXPECT_EQ(first.size(), 41u);
    EXPECT_EQ(first, second);
}

}  // namespace
