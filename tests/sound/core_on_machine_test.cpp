// Detection and the joystick against the emulated machine: its cards, environment and game port.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/game_port.h"
#include "platform/machine.h"
#include "sound/core/sound.h"
#include "sound/hardware/joystick.h"
#include "sound/hardware/messages.h"
#include "tests/support/readable_message.h"

namespace {

// What detection left behind, copied out of the program so that the checks can run after the
// machine and its SoundContext are gone.
struct Found {
    uint8_t device = 0;
    SoundState state;
    std::string console;
};

// Runs sound_init as a program on a fresh machine. The configuration comes by value because its
// output is redirected to a stream local to this call, and that stream is declared before the
// machine so that it outlives it.
Found detect(MachineConfig config, uint16_t mode = INIT_AUTO) {
    std::ostringstream console;
    config.standard_output = &console;
    Machine machine(config);
    Found found;
    machine.run([&](Pc& pc) {
        SoundContext sound(pc);
        found.device = sound_init(sound, mode);
        // The context dies with the lambda, so its state has to be copied here.
        found.state = sound.state;
    });
    found.console = console.str();
    return found;
}

}  // namespace

TEST(DetectionOnTheMachine, ProbesFindTheFittedCards) {
    MachineConfig gus;
    gus.gus_port = 0x260;
    gus.gus_memory_kb = 256;
    gus.sound_blaster_port = 0x220;
    Found g = detect(gus);
    // Both cards are fitted, so this also fixes the order of preference: the UltraSound wins.
    EXPECT_EQ(g.device, DEVICE_GUS);
    EXPECT_EQ(g.state.gus_base_port, 0x260);
    // The top is the last address, not the size: 256 KB is 0x40000 bytes, which gives 0x3FFFF.
    EXPECT_EQ(g.state.gus_memory_top, 0x3FFFFu);
    EXPECT_NE(g.console.find(readable(MSG_GUS_FOUND) + "260h)"), std::string::npos);

    Found none = detect(MachineConfig{});
    EXPECT_EQ(none.device, DEVICE_SILENT);
    // With no DSP answering, the base port is left one step of 0x10 past the last one tried,
    // 0x280.
    EXPECT_EQ(none.state.sb_base_port, 0x290);
    EXPECT_NE(none.console.find(readable(MSG_SILENT)), std::string::npos);
}

TEST(DetectionOnTheMachine, ProbeFindsTheDsp) {
    MachineConfig sb;
    sb.sound_blaster_port = 0x240;
    Found b = detect(sb);
    EXPECT_EQ(b.device, DEVICE_SB);
    EXPECT_EQ(b.state.sb_base_port, 0x240);
    EXPECT_NE(b.console.find(readable(MSG_SB_FOUND) + "240h)"), std::string::npos);
}

TEST(DetectionOnTheMachine, EnvironmentNamesTheCard) {
    MachineConfig config;
    config.sound_blaster_port = 0x220;
    config.environment = {"PATH=C:\\DOS", "blaster = a220 i7 d1"};
    Found found = detect(config);
    EXPECT_EQ(found.device, DEVICE_SB);
    EXPECT_NE(found.console.find(readable(MSG_SB_ENV) + "220h)\r\n"), std::string::npos);
}

TEST(DetectionOnTheMachine, JoystickCountsGrowWithTheStickResistance) {
    std::ostringstream console;
    MachineConfig config;
    config.standard_output = &console;
    Machine machine(config);
    machine.game_port()->attach(0);
    machine.game_port()->set_axis(0, 0.0);  // a 24.2 us pulse: 29 reads of 0.838 us
    machine.game_port()->set_axis(1, 1.0);  // 1,124.2 us: 1,341 reads
    machine.game_port()->set_button(1, true);
    machine.run([&](Pc& pc) {
        SoundContext sound(pc);
        // Nothing here calls sound_init, so the messages are prepared by hand before
        // joystick_detect prints one.
        prepare_messages(sound);
        joystick_detect(sound);
        EXPECT_EQ(sound.state.joystick_count, 1);
        // The checks follow the second poll, so counts that added up from poll to poll, 58 instead
        // of 29, would fail.
        joystick_poll(sound);
        joystick_poll(sound);
        EXPECT_NEAR(sound.state.joystick_axes[0], 29, 1);
        EXPECT_NEAR(sound.state.joystick_axes[1], 1341, 1);
        EXPECT_EQ(sound.state.joystick_buttons, (std::array<uint8_t, 4>{0, 1, 0, 0}));
    });
    EXPECT_EQ(console.str(), readable(MSG_ONE_STICK));
}
