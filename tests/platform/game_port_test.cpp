/*
 * Drives a game port through a manual clock and checks the byte it reads back. A write triggers
 * the axis timers, and the clock is then moved to either side of a pulse's expected end. The low
 * nibble holds the timers, two bits a stick, set while running; the high nibble holds the buttons,
 * clear while pressed. Bits of a stick that is not attached read as ones.
 */
#include "platform/game_port.h"

#include <gtest/gtest.h>

#include "tests/support/manual_clock.h"

namespace {

struct GamePortTest : ::testing::Test {
    ManualClock clock;
    // Declared after the clock because members are built in declaration order and this one is
    // built from it.
    GamePort port{clock};
    uint8_t status() { return port.read(0x201); }
};

TEST_F(GamePortTest, NothingAttachedReadsFfBeforeAndLongAfterATrigger) {
    EXPECT_EQ(status(), 0xFF);
    port.write(0x201, 0);
    clock.advance(1'000'000 * MICROSECOND_UNITS);
    EXPECT_EQ(status(), 0xFF);
}

// Pulse length = 24.2 us + 0.011 us per ohm.
struct PulseCase {
    uint32_t ohms;
    double microseconds;
};

TEST_F(GamePortTest, AxisTimerFallsAfterThePulseForItsResistance) {
    const PulseCase cases[] = {{0, 24.2}, {50'000, 574.2}, {100'000, 1124.2}, {1'000, 35.2}};
    port.attach(0);
    for (const PulseCase& c : cases) {
        SCOPED_TRACE(c.ohms);
        port.set_axis_ohms(0, c.ohms);
        // The longest pulse keeps bit 1 set at both early samples, except when the case itself
        // uses the maximum and both bits fall together.
        port.set_axis_ohms(1, GamePort::MAX_OHMS);
        VirtualTime start = clock.now();
        port.write(0x201, 0xAB);
        const VirtualTime before =
            VirtualTime((c.microseconds - 0.1) * 1e-6 * TIME_UNITS_PER_SECOND);
        const VirtualTime after =
            VirtualTime((c.microseconds + 0.1) * 1e-6 * TIME_UNITS_PER_SECOND);
        clock.set(start + before);
        EXPECT_EQ(status() & 0x0F, 0x0F) << "A-X running, A-Y running, stick B open";
        clock.set(start + after);
        EXPECT_EQ(status() & 0x0F, c.ohms == GamePort::MAX_OHMS ? 0x0C : 0x0E);
        // Outlasts the longest pulse, so the next case triggers with both timers ended.
        clock.advance(2000 * MICROSECOND_UNITS);
        EXPECT_EQ(status() & 0x0F, 0x0C);
    }
}

TEST_F(GamePortTest, PositionMapsAcrossTheHundredKiloOhms) {
    port.attach(1);
    port.set_axis(2, 0.5);
    port.set_axis(3, 2.0);  // clamped to the far end
    port.write(0x200, 0);
    // Half way is 50,000 ohms, 574.2 us, so bit 2 falls between 570 and 580.
    clock.advance(570 * MICROSECOND_UNITS);
    EXPECT_EQ(status() & 0x0C, 0x0C);
    clock.advance(10 * MICROSECOND_UNITS);
    EXPECT_EQ(status() & 0x0C, 0x08);
    clock.advance(540 * MICROSECOND_UNITS);
    EXPECT_EQ(status() & 0x0C, 0x08);
    // The clamped axis lasts 1124.2 us, between the samples at 1120 and 1130.
    clock.advance(10 * MICROSECOND_UNITS);
    EXPECT_EQ(status() & 0x0C, 0x00);
}

TEST_F(GamePortTest, ButtonsAreActiveLowAndNeedTheirStick) {
    port.set_button(0, true);
    EXPECT_EQ(status() & 0xF0, 0xF0) << "stick A not attached";
    port.attach(0);
    EXPECT_EQ(status() & 0xF0, 0xE0);
    port.set_button(1, true);
    // Button 3 belongs to stick B, so bit 7 stays high until that stick is attached.
    port.set_button(3, true);
    EXPECT_EQ(status() & 0xF0, 0xC0);
    port.attach(1);
    EXPECT_EQ(status() & 0xF0, 0x40);
    port.set_button(0, false);
    EXPECT_EQ(status() & 0xF0, 0x50);
    port.detach(1);
    EXPECT_EQ(status() & 0xF0, 0xD0);
}

TEST_F(GamePortTest, EightAddressesAnswerAlike) {
    port.attach(0);
    port.set_button(0, true);
    port.write(0x207, 0);  // a trigger at any address starts the timers
    for (uint16_t p = 0x200; p <= 0x207; ++p) EXPECT_EQ(port.read(p), 0xEF) << std::hex << p;
}

}  // namespace
