// The fault knob of the emulated DOS: the n-th call of a kind is refused, nothing else changes.
#include <gtest/gtest.h>

#include "host/temporary_folder.h"
#include "machine_fixture.h"
#include "platform/dos_arena.h"

namespace {

TEST(DosFaults, TheNthAllocationIsRefusedAndTheOthersAreGranted) {
    TestConsole console;
    Machine machine(console.config());
    // Calls are counted from 1, so this hits the middle one of the three allocations below.
    machine.dos_faults().refuse(DosCall::Allocate, 2, DOS_INSUFFICIENT_MEMORY);
    std::vector<DosResult> results;
    size_t blocks_held = 0;
    machine.run([&](Pc& pc) {
        // A program starts owning the free memory above it, so it must shrink first or the
        // allocations would fail without the fault.
        pc.dos_resize(pc.psp_segment(), 0x1000);
        for (int i = 0; i < 3; ++i) results.push_back(pc.dos_allocate(0x100));
        // Counted while the program runs, because its blocks go back to DOS when it ends.
        blocks_held = blocks_owned_by(pc, pc.psp_segment()).size();
    });
    ASSERT_EQ(results.size(), 3u);
    EXPECT_FALSE(results[0].carry);
    EXPECT_TRUE(results[1].carry);
    EXPECT_EQ(results[1].ax, DOS_INSUFFICIENT_MEMORY);
    // A real shortage reports the largest free block in bx; the injected refusal leaves 0 there.
    EXPECT_EQ(results[1].bx, 0);
    EXPECT_FALSE(results[2].carry);
    // 0x100 paragraphs and one more for the block's header.
    EXPECT_EQ(results[2].ax, results[0].ax + 0x101) << "the refusal took no memory";
    EXPECT_EQ(blocks_held, 4u) << "environment, program and the two granted blocks";
    // The refused call counts too.
    EXPECT_EQ(machine.dos_faults().calls(DosCall::Allocate), 3u);
}

TEST(DosFaults, ARefusedOpenTakesNoHandleAndEachKindCountsApart) {
    TemporaryFolder folder;
    folder.write("FILE.DAT", std::vector<uint8_t>{1, 2, 3});
    TestConsole console;
    MachineConfig config = console.config();
    config.dos_directory = folder.path();
    Machine machine(config);
    DosFaults& faults = machine.dos_faults();
    // Open and Read have separate counters, so both faults hit the first call of their own kind.
    faults.refuse(DosCall::Open, 1, DOS_ACCESS_DENIED);
    faults.refuse(DosCall::Read, 1, DOS_ACCESS_DENIED);
    DosResult refused_open, opened, refused_read, read;
    uint8_t byte = 0;
    machine.run([&](Pc& pc) {
        refused_open = pc.dos_open("FILE.DAT", 0);
        opened = pc.dos_open("FILE.DAT", 0);
        refused_read = pc.dos_read(opened.ax, &byte, 1);
        read = pc.dos_read(opened.ax, &byte, 1);
    });
    EXPECT_TRUE(refused_open.carry);
    EXPECT_EQ(refused_open.ax, DOS_ACCESS_DENIED);
    // Had the refused open used up a handle, this would be 6.
    EXPECT_EQ(opened.ax, 5) << "the first file handle";
    EXPECT_TRUE(refused_read.carry);
    EXPECT_EQ(read.ax, 1);
    EXPECT_EQ(byte, 1) << "the refused read did not move the position";
    EXPECT_EQ(faults.calls(DosCall::Open), 2u);
    EXPECT_EQ(faults.calls(DosCall::Read), 2u);
    EXPECT_EQ(faults.calls(DosCall::Seek), 0u);
}

}  // namespace
