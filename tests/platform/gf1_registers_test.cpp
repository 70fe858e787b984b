// The GF1's register protocol and read-backs, driven through its ports.
#include <gtest/gtest.h>

#include "tests/platform/gf1_rig.h"

namespace {

// One write and read-back pair. `expected` is 16 bits wide so that the same field serves byte and
// word registers; in the rows below, `read_reg` is `reg` plus 0x80.
struct Readback {
    const char* name;
    uint8_t reg;
    uint16_t written;
    uint8_t read_reg;
    uint16_t expected;
};

TEST(Gf1Registers, VoiceRegistersReadBackWhatTheChipStores) {
    // Rows whose `expected` differs from `written` show the bits the chip does not store. Volume
    // 0x5675 loses its low four bits and gives 0x5670; loop start 0x8A1F loses its low five, which
    // leaves four of the nine fraction bits and gives 0x8A00.
    const Readback cases[] = {
        {"frequency", 0x01, 0x1234, 0x81, 0x1234},
        {"volume keeps bits 15-4", 0x09, 0x5675, 0x89, 0x5670},
        {"address 0x12345 high", 0x0A, 0x0246, 0x8A, 0x0246},
        {"address 0x12345 low", 0x0B, 0x8A00, 0x8B, 0x8A00},
        {"position keeps its 9-bit fraction", 0x0B, 0x8BFF, 0x8B, 0x8BFF},
        {"loop start keeps a 4-bit fraction", 0x03, 0x8A1F, 0x83, 0x8A00},
        {"end high keeps 13 bits", 0x04, 0xFFFF, 0x84, 0x1FFF},
        {"pan keeps 4 bits", 0x0C, 0x1C, 0x8C, 0x0C},
        {"ramp rate", 0x06, 0x3F, 0x86, 0x3F},
        {"ramp control", 0x0D, 0x03, 0x8D, 0x03},
        {"voice control", 0x00, 0x08, 0x80, 0x08},
    };
    for (const Readback& c : cases) {
        SCOPED_TRACE(c.name);
        Gf1Rig rig;
        rig.select_voice(5);
        // Registers 0x01-0x05 and 0x09-0x0B are accessed as words through the rig's 16-bit
        // helpers, the others as one byte at the high data port. A new word register in the table
        // must fall in these ranges, or its low byte is never written.
        const bool wide = (c.reg >= 0x01 && c.reg <= 0x05) || (c.reg >= 0x09 && c.reg <= 0x0B);
        if (wide) {
            rig.write16(c.reg, c.written);
            EXPECT_EQ(rig.read16(c.read_reg), c.expected);
        } else {
            rig.write8(c.reg, uint8_t(c.written));
            EXPECT_EQ(rig.read8(c.read_reg), c.expected);
        }
    }
}

TEST(Gf1Registers, EachVoiceKeepsItsOwnRegisters) {
    Gf1Rig rig;
    for (uint8_t v = 0; v < 32; ++v) {
        rig.select_voice(v);
        rig.write16(0x01, uint16_t(0x100 + v * 2));
    }
    // The read-back waits until all 32 voices are written. If the voices shared one register, each
    // read would give the last value, 0x13E, instead of 0x100 + 2v.
    for (uint8_t v = 0; v < 32; ++v) {
        rig.select_voice(v);
        EXPECT_EQ(rig.read16(0x81), 0x100 + v * 2) << "voice " << int(v);
    }
}

TEST(Gf1Registers, ByteWritesLatchAtTheLowPortAndExecuteAtTheHighPort) {
    Gf1Rig rig;
    rig.select_voice(0);
    rig.card.write(Gf1Rig::BASE + 0x103, 0x01);
    rig.card.write(Gf1Rig::BASE + 0x104, 0x34);
    EXPECT_EQ(rig.read16(0x81), 0x0000);  // nothing executed yet

    // The check above selected register 0x81 to read it, so the selection and the low byte have to
    // be written again before the high byte can complete 0x1234.
    rig.card.write(Gf1Rig::BASE + 0x103, 0x01);
    rig.card.write(Gf1Rig::BASE + 0x104, 0x34);
    rig.card.write(Gf1Rig::BASE + 0x105, 0x12);
    EXPECT_EQ(rig.read16(0x81), 0x1234);

    // Selecting a register clears the latched low byte.
    rig.card.write(Gf1Rig::BASE + 0x103, 0x01);
    rig.card.write(Gf1Rig::BASE + 0x104, 0x77);
    rig.card.write(Gf1Rig::BASE + 0x103, 0x01);
    // Only the high byte follows the second selection, so the stale 0x77 must not show up: 0x5600,
    // not 0x5677.
    rig.card.write(Gf1Rig::BASE + 0x105, 0x56);
    EXPECT_EQ(rig.read16(0x81), 0x5600);
}

TEST(Gf1Registers, ActiveVoicesReadBackWithTheTopBitsSetAndClampTo14) {
    const struct {
        uint8_t written;
        uint8_t expected;
        uint32_t voices;
    } cases[] = {{0xCD, 0xED, 14}, {0xCE, 0xEE, 15}, {0xDF, 0xFF, 32}, {0xC5, 0xED, 14}};
    // The count is the low five bits plus one: 0xCE gives 14 + 1 = 15. 0xC5 would give 6, is
    // raised to 14, and reads back as 0xED, the same as 0xCD, so the clamped count is what is
    // stored.
    for (const auto& c : cases) {
        Gf1Rig rig;
        rig.write8(0x0E, c.written);
        EXPECT_EQ(rig.read8(0x8E), c.expected) << int(c.written);
        EXPECT_EQ(rig.card.active_voices(), c.voices);
    }
}

TEST(Gf1Registers, IdleStatusReads) {
    Gf1Rig rig;
    rig.write8(0x41, 0);
    rig.write8(0x45, 0);
    rig.write8(0x49, 0);
    EXPECT_EQ(rig.card.read(Gf1Rig::BASE + 0x006), 0x00);  // 2X6: nothing pending
    EXPECT_EQ(rig.read8(0x8F), 0xE0);
    EXPECT_EQ(rig.read8(0x41), 0x00);
    EXPECT_EQ(rig.read8(0x49), 0x00);
    rig.write8(0x45, 0x0C);
    EXPECT_EQ(rig.read8(0x45), 0x0C);
    // The delay reads: 2X0 is write-only.
    EXPECT_EQ(rig.card.read(Gf1Rig::BASE), 0xFF);
}

TEST(Gf1Registers, LeavingResetDropsTheDacAndInterruptBits) {
    Gf1Rig rig;
    // Bits 1 and 2 stick only when bit 0 was already set by an earlier write. Going from 0
    // straight to 7 therefore reads back 1, while 0, 1, 7 reads back 7; `Gf1Rig::start_up` writes
    // that same sequence.
    rig.write8(0x4C, 0);
    EXPECT_EQ(rig.read8(0x4C), 0x00);
    rig.write8(0x4C, 7);
    EXPECT_EQ(rig.read8(0x4C), 0x01);
    rig.write8(0x4C, 0);
    rig.write8(0x4C, 1);
    rig.write8(0x4C, 7);
    EXPECT_EQ(rig.read8(0x4C), 0x07);
}

TEST(Gf1Registers, ResetStopsEveryVoiceAndReturnsTo14Voices) {
    Gf1Rig rig;
    // Twenty voices, a running voice and a non-zero volume all differ from the state expected
    // after the reset, so none of the checks can pass on values left untouched.
    rig.start_up(20);
    rig.select_voice(9);
    rig.write8(0x00, 0x08);
    rig.write16(0x09, 0xF000);
    rig.write8(0x4C, 0);
    EXPECT_EQ(rig.read8(0x80), 0x01);
    EXPECT_EQ(rig.read16(0x89), 0x0000);
    EXPECT_EQ(rig.read8(0x8C), 7);
    EXPECT_EQ(rig.read8(0x8D), 0x01);
    EXPECT_EQ(rig.card.active_voices(), 14u);
}

TEST(Gf1Registers, ClaimsTheCardsPortsFromItsBase) {
    ManualClock clock;
    // A base other than the rig's 0x240 shows that the ports follow the constructor argument:
    // 0x322 is 0x220 + 0x102. The arrays are compared in order, so the order of the list counts
    // too.
    Gf1 card(clock, 0x220);
    const std::array<uint16_t, 8> expected = {0x220, 0x226, 0x22B, 0x322,
                                              0x323, 0x324, 0x325, 0x327};
    EXPECT_EQ(card.ports(), expected);
}

}  // namespace
