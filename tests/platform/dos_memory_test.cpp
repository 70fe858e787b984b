/*
 * Checks the emulated DOS memory arena: the chain of headers in front of the blocks, and the calls
 * that allocate, resize and free them. Sizes and segments are in 16-byte paragraphs, and a block's
 * header takes one more. A program starts with the free memory above it in its own block, so the
 * tests shrink that block before they allocate. Results are gathered inside machine.run, while the
 * program's blocks still exist, and compared afterwards. The last two tests check the environment
 * block, whose size decides where the program begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_fixture.h"

namespace {

// The type is 'M' for a block with another after it and 'Z' for the last one. Owner 0 means free;
// otherwise it is the PSP segment of the program. The size leaves out the header.
struct Mcb {
    uint8_t type;
    uint16_t owner;
    uint16_t size;
    friend bool operator==(const Mcb&, const Mcb&) = default;
};

// Takes the segment a program gets for its block; the header lies one paragraph below, with the
// type at byte 0, the owner at 1 and the size at 3.
Mcb mcb_of(const Pc& pc, uint16_t segment) {
    auto mcb = uint16_t(segment - 1);
    return Mcb{pc.peek8(mcb, 0), pc.peek16(mcb, 1), pc.peek16(mcb, 3)};
}

// The environment starts at 0x188 and takes 9 paragraphs, the program's header is at 0x191, and
// the PSP follows at 0x192.
constexpr uint16_t PSP = 0x192;
// The program's blocks go back to DOS when it ends, so tests look at the chain while it runs.
// The demo keeps its PSP and a 262,512-byte image: 16,423 paragraphs.
constexpr uint16_t KEPT = 16423;

TEST(DosMemory, ProgramStartsWithAllFreeMemoryInItsOwnBlock) {
    TestConsole console;
    Machine machine(console.config());
    uint16_t psp = 0;
    DosResult query;
    Mcb program{};
    Mcb environment{};
    machine.run([&](Pc& pc) {
        psp = pc.psp_segment();
        // No block can be this large, so the call fails and reports the largest free block in bx,
        // the usual way for a DOS program to ask.
        query = pc.dos_allocate(0xFFFF);
        program = mcb_of(pc, PSP);
        environment = mcb_of(pc, 0x188);
    });
    EXPECT_EQ(psp, PSP);
    // 0x192 + 0x9E6D = 0x9FFF, the top of the block that the PSP records at offset 2.
    EXPECT_EQ(program, (Mcb{'Z', PSP, 0x9E6D}));
    EXPECT_EQ(machine.peek16(PSP, 0x02), 0x9FFF);  // top of the block
    EXPECT_EQ(environment, (Mcb{'M', PSP, 9}));
    // Only the four-paragraph hole below the program is free.
    EXPECT_TRUE(query.carry);
    EXPECT_EQ(query.ax, DOS_INSUFFICIENT_MEMORY);
    EXPECT_EQ(query.bx, 4);
}

TEST(DosMemory, ShrinkThenAllocateUntilRefusalThenFree) {
    TestConsole console;
    Machine machine(console.config());
    DosResult shrink;
    std::vector<DosResult> allocations;
    DosResult refusal;
    DosResult freed;
    DosResult again;
    DosResult hole;
    Mcb program{};
    Mcb hole_mcb{};
    machine.run([&](Pc& pc) {
        shrink = pc.dos_resize(pc.psp_segment(), KEPT);
        // Ends because a grant uses up memory, until the largest free piece is under 0x1000
        // paragraphs.
        while (true) {
            DosResult result = pc.dos_allocate(0x1000);
            if (result.carry) {
                refusal = result;
                break;
            }
            allocations.push_back(result);
        }
        // A block from the middle, so that the next request has a gap of exactly its own size to
        // find.
        freed = pc.dos_free(allocations[2].ax);
        again = pc.dos_allocate(0x1000);
        hole = pc.dos_allocate(4);
        program = mcb_of(pc, PSP);
        hole_mcb = mcb_of(pc, 0x172);
    });
    EXPECT_FALSE(shrink.carry);
    EXPECT_EQ(program, (Mcb{'M', PSP, KEPT}));
    // The free block after the program: 0x9E6D - 16,423 - 1 = 24,133 paragraphs from 0x41BA.
    ASSERT_EQ(allocations.size(), 5u);
    for (size_t i = 0; i < allocations.size(); ++i) {
        EXPECT_FALSE(allocations[i].carry);
        // The program ends at 0x192 + 0x4027 = 0x41B9, where the next header sits, so the first
        // block is at 0x41BA. Blocks lie 0x1001 apart: 0x1000 paragraphs and a header.
        EXPECT_EQ(allocations[i].ax, 0x41BA + i * 0x1001) << i;
    }
    // 24,133 - 5 x 4,097 = 3,648 paragraphs are left.
    EXPECT_TRUE(refusal.carry);
    EXPECT_EQ(refusal.ax, DOS_INSUFFICIENT_MEMORY);
    EXPECT_EQ(refusal.bx, 3648);
    EXPECT_FALSE(freed.carry);
    EXPECT_EQ(again.ax, allocations[2].ax);  // first fit finds the freed block
    EXPECT_EQ(hole.ax, 0x172);               // and small requests the hole below the program
    EXPECT_EQ(hole_mcb, (Mcb{'M', PSP, 4}));
}

TEST(DosMemory, BadFreeAndBadResizeAreRefusedWithError9) {
    TestConsole console;
    Machine machine(console.config());
    std::vector<DosResult> results;
    machine.run([&](Pc& pc) {
        pc.dos_resize(pc.psp_segment(), KEPT);
        uint16_t block = pc.dos_allocate(16).ax;
        // None of these segments follows a header of the arena, so the calls must fail without
        // touching the chain.
        results.push_back(pc.dos_free(0x1234));               // inside the program's block
        results.push_back(pc.dos_free(uint16_t(block + 1)));  // inside a block
        results.push_back(pc.dos_free(0xB000));               // above the arena
        results.push_back(pc.dos_resize(0x1234, 1));
    });
    for (const DosResult& result : results) {
        EXPECT_TRUE(result.carry);
        EXPECT_EQ(result.ax, DOS_INVALID_BLOCK);
    }
}

TEST(DosMemory, FailedGrowLeavesTheBlockAsLargeAsItCanBe) {
    TestConsole console;
    Machine machine(console.config());
    DosResult grow;
    DosResult regrow;
    uint16_t block = 0;
    Mcb resized{};
    Mcb rest{};
    machine.run([&](Pc& pc) {
        pc.dos_resize(pc.psp_segment(), KEPT);
        block = pc.dos_allocate(0x100).ax;
        // The request cannot be met, yet the block still grows to the largest size there is, which
        // bx reports.
        grow = pc.dos_resize(block, 0xF000);
        // The block now holds 24,133 paragraphs, so asking for 0x200 is a shrink and splits off
        // the rest.
        regrow = pc.dos_resize(block, 0x200);
        resized = mcb_of(pc, block);
        rest = mcb_of(pc, uint16_t(block + 0x201));
    });
    // The block takes back the whole free area after the program: 24,133 paragraphs.
    EXPECT_TRUE(grow.carry);
    EXPECT_EQ(grow.ax, DOS_INSUFFICIENT_MEMORY);
    EXPECT_EQ(grow.bx, 24133);
    EXPECT_FALSE(regrow.carry);
    EXPECT_EQ(resized, (Mcb{'M', PSP, 0x200}));
    // The split costs a header: 24,133 - 512 - 1 = 23,620 paragraphs are free, in the last block
    // of the chain.
    EXPECT_EQ(rest, (Mcb{'Z', 0, 24133 - 0x200 - 1}));
}

TEST(DosMemory, ExitFreesEveryBlockOfTheProcess) {
    TestConsole console;
    Machine machine(console.config());
    uint16_t block = 0;
    int status = machine.run([&](Pc& pc) {
        pc.dos_resize(pc.psp_segment(), KEPT);
        block = pc.dos_allocate(0x100).ax;
        pc.dos_exit(3);
    });
    EXPECT_EQ(status, 3);
    // The headers can still be read after the run; the owner set to 0 shows that the block was
    // given back.
    EXPECT_EQ(mcb_of(machine, block).owner, 0);
    EXPECT_EQ(mcb_of(machine, PSP).owner, 0);
    EXPECT_EQ(mcb_of(machine, 0x188).owner, 0);

    // A second program on the same machine starts as the first did.
    Mcb second{};
    machine.run([&](Pc& pc) { second = mcb_of(pc, pc.psp_segment()); });
    EXPECT_EQ(second, (Mcb{'Z', PSP, 0x9E6D}));
}

TEST(DosEnvironment, BlockIsLaidOutAsDosLaysItOut) {
    TestConsole console;
    MachineConfig config = console.config();
    config.environment = {"BLASTER=A220 I7 D1 H5 T6", "X=1"};
    config.program_path = "C:\\FENWALDO.EXE";
    Machine machine(config);
    uint16_t environment = 0;
    // Offset 0x2C of the PSP holds the segment of the environment block.
    machine.run([&](Pc& pc) { environment = pc.peek16(pc.psp_segment(), 0x2C); });
    EXPECT_EQ(environment, 0x188);
    // Each variable ends in a zero, another zero ends the list, and a 16-bit count of 1 comes
    // before the program's path. The length 48 is given because the text holds zero bytes, at the
    // first of which the string would otherwise stop.
    std::string expected("BLASTER=A220 I7 D1 H5 T6\0X=1\0\0\1\0C:\\FENWALDO.EXE\0", 48);
    // One byte more than expected, to see what follows the path.
    std::string actual(expected.size() + 1, '?');
    machine.copy_from_memory(environment, 0, actual.data(), actual.size());
    EXPECT_EQ(actual.substr(0, expected.size()), expected);
    EXPECT_EQ(actual.back(), '\0');  // the rest of the block is zero
}

TEST(DosEnvironment, LargeEnvironmentMovesTheProgramUp) {
    TestConsole console;
    MachineConfig config = console.config();
    config.environment = {"PATH=" + std::string(200, 'X')};
    Machine machine(config);
    uint16_t psp = 0;
    Mcb program{};
    machine.run([&](Pc& pc) {
        psp = pc.psp_segment();
        program = mcb_of(pc, psp);
    });
    // 206 + 1 + 2 + 16 = 225 bytes: 15 paragraphs from 0x188.
    EXPECT_EQ(psp, 0x188 + 15 + 1);
    // The top stays at 0x9FFF, so the program's block loses the 6 paragraphs the environment
    // gained over the usual 9.
    EXPECT_EQ(program, (Mcb{'Z', psp, uint16_t(0x9FFF - psp)}));
}

}  // namespace
