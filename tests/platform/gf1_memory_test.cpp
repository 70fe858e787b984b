// Card memory through 0x43/0x44 and 3X7, and the fitted size as a sizing routine finds it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/platform/gf1_rig.h"

namespace {

TEST(Gf1Memory, EveryBankKeepsItsBytesWithAFullCard) {
    Gf1Rig rig;
    const uint32_t addresses[] = {0x00000, 0x40000, 0x80000, 0xC0000, 0xFFFFF};
    for (uint32_t i = 0; i < 5; ++i) rig.poke(addresses[i], uint8_t(0xA0 + i));
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(rig.peek(addresses[i]), 0xA0 + i) << addresses[i];
}

TEST(Gf1Memory, OnlyTheLowNibbleOfTheHighAddressCounts) {
    Gf1Rig rig;
    rig.write8(0x44, 0x14);
    rig.write16(0x43, 0x2345);
    rig.card.write(Gf1Rig::BASE + 0x107, 0x5A);
    EXPECT_EQ(rig.peek(0x42345), 0x5A);
}

TEST(Gf1Memory, TheAddressDoesNotMoveOnByItself) {
    Gf1Rig rig;
    rig.poke(0x1000, 0x11);
    rig.card.write(Gf1Rig::BASE + 0x107, 0x22);  // same address again
    EXPECT_EQ(rig.peek(0x1000), 0x22);
    EXPECT_EQ(rig.peek(0x1001), 0x00);
}

// The sizing routine of the sound system: write 0x52 at the start of each 256 KB bank and
// read it back; the first bank that does not answer ends the memory.
uint32_t memory_top(Gf1Rig& rig) {
    for (uint32_t bank = 0; bank < 0x100000; bank += 0x40000) {
        rig.write8(0x44, uint8_t(bank >> 16));
        rig.write16(0x43, uint16_t(bank));
        rig.card.write(Gf1Rig::BASE + 0x107, 0x52);
        if (rig.card.read(Gf1Rig::BASE + 0x107) != 0x52) return bank - 1;
    }
    return 0xFFFFF;
}

TEST(Gf1Memory, SizingFindsTheFittedMemory) {
    const struct {
        uint32_t kb;
        uint32_t top;
    } cases[] = {{256, 0x3FFFF}, {512, 0x7FFFF}, {768, 0xBFFFF}, {1024, 0xFFFFF}};
    for (const auto& c : cases) {
        Gf1Rig rig(c.kb);
        EXPECT_EQ(memory_top(rig), c.top) << c.kb << " KB";
    }
}

TEST(Gf1Memory, MissingBanksKeepNothingAndNeverAlias) {
    Gf1Rig rig(256);
    rig.poke(0x00000, 0xAA);
    rig.poke(0x40000, 0x55);
    rig.poke(0x3FFFF, 0x77);
    EXPECT_EQ(rig.peek(0x40000), 0x00);
    EXPECT_EQ(rig.peek(0x00000), 0xAA);
    EXPECT_EQ(rig.peek(0x3FFFF), 0x77);
}

TEST(Gf1Memory, OnlyWholeBanksCanBeFitted) {
    ManualClock clock;
    for (uint32_t kb : {0u, 128u, 1280u}) {
        EXPECT_THROW(Gf1(clock, 0x240, kb), std::invalid_argument) << kb;
    }
}

}  // namespace
