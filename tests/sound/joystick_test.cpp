/*
 * Runs joystick detection and polling against a simulated game port and checks the axis counts,
 * the buttons and the port traffic. The fake answers reads through the machine's read_port hook
 * and works out from the access log how many reads have passed since the last trigger write.
 * Detection has to run before polling, since it sets the state and the stick count that polling
 * goes by. The messages are prepared first as well, because detection prints its result to the
 * console.
 */
#include "sound/hardware/joystick.h"

#include <gtest/gtest.h>

#include <array>

#include "sound/hardware/messages.h"
#include "tests/support/fake_pc.h"
#include "tests/support/readable_message.h"

namespace {

using Kind = PortAccess::Kind;

// A game port whose axis bits stay 1 for a number of reads after each write (-1: never fall).
struct FakeGamePort {
    FakePc& pc;
    // Read counts for the four axes in the order of joystick_axes: the first two belong to stick
    // A, the last two to stick B.
    std::array<int, 4> fall_after;
    uint8_t buttons_released = 0xF0;  // bits 4..7, 0 while pressed
    size_t seen = 0;
    int reads_since_trigger = 0;

    FakeGamePort(FakePc& machine, std::array<int, 4> falls) : pc(machine), fall_after(falls) {
        // The hook keeps a pointer to this object, so the port must stay in place and outlive the
        // reads made through the machine.
        pc.read_port = [this](uint16_t port) { return read(port); };
    }

    uint8_t read(uint16_t port) {
        if (seen > pc.accesses.size()) seen = 0;  // the log was cleared
        // Catches up on the accesses logged since the last call. A write restarts the axis timing,
        // and reads of the buttons port do not count towards it.
        for (; seen < pc.accesses.size(); ++seen) {
            const PortAccess& a = pc.accesses[seen];
            if (a.kind == Kind::Out && a.port == GAME_PORT) reads_since_trigger = 0;
            if (a.kind == Kind::In && a.port == GAME_PORT) ++reads_since_trigger;
        }
        if (port != GAME_PORT && port != GAME_PORT_BUTTONS) return 0xFF;
        uint8_t status = buttons_released;
        for (int axis = 0; axis < 4; ++axis)
            if (fall_after[axis] < 0 || reads_since_trigger < fall_after[axis])
                status = uint8_t(status | 1 << axis);
        return status;
    }
};

constexpr int NEVER = -1;

struct Joystick : ::testing::Test {
    FakePc pc;
    SoundContext sound{pc};
    void SetUp() override { prepare_messages(sound); }
};

}  // namespace

TEST_F(Joystick, NoStickWaitsTheFullCountThenGivesUp) {
    FakeGamePort port(pc, {NEVER, NEVER, NEVER, NEVER});
    joystick_detect(sound);
    EXPECT_EQ(sound.state.joystick_state, JOYSTICK_ABSENT);
    EXPECT_EQ(pc.console, readable(MSG_NO_STICK));
    // One trigger write, then 0x8888 = 34,952 reads before the wait is given up.
    ASSERT_EQ(pc.accesses.size(), 1u + 0x8888u);
    EXPECT_EQ(pc.accesses[0], (PortAccess{Kind::Out, GAME_PORT, 1}));

    pc.clear_log();
    joystick_poll(sound);
    joystick_poll(sound);
    // Once the stick is marked absent, polling leaves the port alone, which spares the long wait.
    EXPECT_TRUE(pc.accesses.empty());
    EXPECT_EQ(sound.state.joystick_axes, (std::array<uint16_t, 4>{}));
}

TEST_F(Joystick, CountsOneOrTwoSticks) {
    struct Case {
        std::array<int, 4> falls;
        uint8_t count;
        Message message;
    };
    for (Case c : {Case{{100, 150, NEVER, NEVER}, 1, MSG_ONE_STICK},
                   Case{{100, 150, 300, 80}, 2, MSG_TWO_STICKS}}) {
        FakePc machine;
        SoundContext system(machine);
        prepare_messages(system);
        FakeGamePort port(machine, c.falls);
        joystick_detect(system);
        EXPECT_EQ(system.state.joystick_state, JOYSTICK_PRESENT);
        EXPECT_EQ(system.state.joystick_count, c.count);
        EXPECT_EQ(machine.console, readable(c.message));
        // Detection triggers the port twice when a stick answers, first with 1 and then with 0.
        EXPECT_EQ(machine.writes(),
                  (std::vector<PortAccess>{{Kind::Out, GAME_PORT, 1}, {Kind::Out, GAME_PORT, 0}}));
    }
}

TEST_F(Joystick, SwitchedOffByTheHost) {
    FakeGamePort port(pc, {10, 10, 10, 10});
    sound.state.joystick_state = JOYSTICK_OFF;
    joystick_detect(sound);
    joystick_poll(sound);
    joystick_poll(sound);
    EXPECT_TRUE(pc.accesses.empty());
    EXPECT_EQ(pc.console, "");
    // Not even the toggle moves while the host has the joystick switched off.
    EXPECT_EQ(sound.state.joystick_poll_toggle, 0);
}

TEST_F(Joystick, EverySecondPollSamples) {
    FakeGamePort port(pc, {100, 150, NEVER, NEVER});
    // 0xA0 has bits 5 and 7 set and bits 4 and 6 clear. A clear bit means pressed, so the buttons
    // come out as 1, 0, 1, 0.
    port.buttons_released = 0xA0;  // A1 and B1 held
    joystick_detect(sound);
    pc.clear_log();

    joystick_poll(sound);
    EXPECT_TRUE(pc.accesses.empty()) << "the first call only advances the toggle";
    EXPECT_EQ(sound.state.joystick_poll_toggle, 1);

    joystick_poll(sound);
    EXPECT_EQ(sound.state.joystick_poll_toggle, 0);
    EXPECT_EQ(sound.state.joystick_axes, (std::array<uint16_t, 4>{100, 150, 0, 0}))
        << "stick B is not counted with one stick";
    EXPECT_EQ(sound.state.joystick_buttons, (std::array<uint8_t, 4>{1, 0, 1, 0}));
    EXPECT_EQ(pc.accesses.front(), (PortAccess{Kind::Out, GAME_PORT, 0}));
    EXPECT_EQ(pc.accesses.back().port, GAME_PORT_BUTTONS);
    // One write, 151 axis reads and one read of the buttons. The slower axis stays 1 for 150
    // reads, which is also the value stored for it.
    EXPECT_EQ(pc.accesses.size(), 1u + 151u + 1u);  // the 151st read finds both bits fallen
}

TEST_F(Joystick, TwoSticksAndAStickPulledOut) {
    FakeGamePort port(pc, {100, 150, 300, 80});
    joystick_detect(sound);
    joystick_poll(sound);
    joystick_poll(sound);
    EXPECT_EQ(sound.state.joystick_axes, (std::array<uint16_t, 4>{100, 150, 300, 80}));

    // Stick A's first axis stops falling after detection, as if unplugged. Its count runs to the
    // limit 0x8888, while the other three axes still get their measured values.
    port.fall_after = {NEVER, 150, 300, 80};
    joystick_poll(sound);
    joystick_poll(sound);
    EXPECT_EQ(sound.state.joystick_axes, (std::array<uint16_t, 4>{0x8888, 150, 300, 80}));
}
