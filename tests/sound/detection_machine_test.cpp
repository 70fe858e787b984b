// Device detection against the emulated machine's own cards, environment and game port.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/machine.h"
#include "sound/core/sound.h"
#include "tests/support/readable_message.h"

namespace {

// Holds copies only, so it stays valid after the machine that produced it is destroyed.
struct Found {
    uint8_t device = 0;
    SoundState state;
    std::string console;
};

// Each call builds its own machine, so nothing found in one run carries over to the next. The
// console text is read only after the program has ended.
Found detect(MachineConfig config, uint16_t mode = INIT_AUTO) {
    std::ostringstream console;
    config.standard_output = &console;
    Machine machine(config);
    Found found;
    machine.run([&](Pc& pc) {
        SoundContext sound(pc);
        found.device = sound_init(sound, mode);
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
    // With two cards fitted the UltraSound has to be chosen, and its memory top is the size less
    // one: 256 x 1,024 - 1 = 0x3FFFF.
    Found g = detect(gus);
    EXPECT_EQ(g.device, DEVICE_GUS);
    EXPECT_EQ(g.state.gus_base_port, 0x260);
    EXPECT_EQ(g.state.gus_memory_top, 0x3FFFFu);
    EXPECT_NE(g.console.find(readable(MSG_GUS_FOUND) + "260h)"), std::string::npos);

    Found none = detect(MachineConfig{});
    EXPECT_EQ(none.device, DEVICE_SILENT);
    // A failed search leaves its mark in the base port, which stands one step beyond 0x280, the
    // last port probed.
    EXPECT_EQ(none.state.sb_base_port, 0x290);
    EXPECT_NE(none.console.find(readable(MSG_SILENT)), std::string::npos);
}

TEST(DetectionOnTheMachine, ProbeFindsTheDsp) {
    MachineConfig sb;
    sb.sound_blaster_port = 0x240;
    // A throwaway machine shows whether this configuration yields a DSP at all. GTEST_SKIP returns
    // from the test, so the checks below run only when there is one to find.
    if (Machine(sb).sound_blaster() == nullptr) GTEST_SKIP() << "the machine fits no DSP yet";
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
    // MSG_SB_ENV rather than MSG_SB_FOUND shows that the setting decided, despite its lower case
    // and the spaces round the equals sign.
    EXPECT_NE(found.console.find(readable(MSG_SB_ENV) + "220h)\r\n"), std::string::npos);
}
