/*
 * Runs sound_init on a recording fake machine and compares what it leaves behind: the returned
 * device, the console text, the port log and parts of the sound state. An InitRun sets the
 * environment, initialises once and keeps the machine and context, so that a test can read the
 * results or call sound_init again on the same context. The repeated calls show which texts come
 * back and which UltraSound steps are not done again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sound/core/sound.h"
#include "tests/support/fake_pc.h"
#include "tests/support/readable_message.h"

namespace {

using Kind = PortAccess::Kind;

// pc must stay declared before sound: members are built in that order, and sound takes pc in its
// initialiser.
struct InitRun {
    FakePc pc;
    SoundContext sound{pc};
    uint8_t device = 0;
    InitRun(uint16_t mode, const std::string& environment = "") {
        pc.set_environment(environment);
        device = sound_init(sound, mode);
    }
};

// The explicit length keeps both closing zero bytes, 18 characters and 2 zeros here; without it
// the string would end at the first zero.
const std::string BLASTER_ONLY = std::string("BLASTER=A240 I5 D1\0\0", 20);
const std::string ULTRASND_ONLY = std::string("ULTRASND=250,1,1,11,5\0\0", 23);

// Also true for an empty log, so the caller has to check separately that there were accesses at
// all.
bool only_joystick_ports(const FakePc& pc) {
    return std::all_of(pc.accesses.begin(), pc.accesses.end(),
                       [](const PortAccess& a) { return a.port == 0x201; });
}

}  // namespace

TEST(SoundInit, SilentModeSkipsEveryFinder) {
    InitRun run(INIT_SILENT, BLASTER_ONLY);
    EXPECT_EQ(run.device, DEVICE_SILENT);
    EXPECT_EQ(run.pc.console, readable(MSG_NO_STICK) + readable(MSG_SILENT));
    EXPECT_FALSE(run.pc.accesses.empty()) << "the joystick is still tested";
    EXPECT_TRUE(only_joystick_ports(run.pc));
    const auto& buffer = run.sound.state.loader.header_buffer;
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0; }))
        << "the environment was not read";
}

TEST(SoundInit, UnknownModesActAsAuto) {
    for (const std::string& environment : {std::string(), BLASTER_ONLY, ULTRASND_ONLY}) {
        InitRun automatic(INIT_AUTO, environment);
        for (uint16_t mode : {uint16_t(5), uint16_t(7), uint16_t(0xFFFF)}) {
            InitRun other(mode, environment);
            EXPECT_EQ(other.device, automatic.device);
            EXPECT_EQ(other.pc.console, automatic.pc.console);
            EXPECT_EQ(other.pc.accesses, automatic.pc.accesses);
        }
    }
}

TEST(SoundInit, QuietModeHidesOnlyTheDeviceReports) {
    InitRun silent(INIT_QUIET);
    EXPECT_EQ(silent.device, DEVICE_SILENT);
    EXPECT_EQ(silent.pc.console, readable(MSG_NO_STICK) + readable(MSG_SILENT));

    for (const std::string& environment : {BLASTER_ONLY, ULTRASND_ONLY}) {
        InitRun quiet(INIT_QUIET, environment);
        EXPECT_NE(quiet.device, DEVICE_SILENT);
        EXPECT_EQ(quiet.pc.console, readable(MSG_NO_STICK));
    }
}

TEST(SoundInit, ModeThreeIgnoresTheSoundBlaster) {
    InitRun run(INIT_NO_SB, BLASTER_ONLY);
    EXPECT_EQ(run.device, DEVICE_SILENT);
    // The environment names 240, so 0x220 shows that its port was not taken over.
    EXPECT_EQ(run.sound.state.sb_base_port, 0x220);
    EXPECT_TRUE(std::none_of(run.pc.accesses.begin(), run.pc.accesses.end(),
                             [](const PortAccess& a) { return a.port == 0x216; }))
        << "no DSP reset was tried";
}

TEST(SoundInit, SecondInitPrintsTheSameTexts) {
    InitRun run(INIT_AUTO, BLASTER_ONLY);
    const std::string first = run.pc.console;
    EXPECT_EQ(first, readable(MSG_NO_STICK) + readable(MSG_SB_ENV) + "240h)\r\n");
    sound_init(run.sound, INIT_AUTO);
    EXPECT_EQ(run.pc.console, first + first);
}

TEST(SoundInit, UltrasoundIsSizedAndSetUpOncePerRun) {
    // ULTRASND gives base 0x250; 0x357 is base + 0x107, the card's memory port.
    auto memory_tests = [](const FakePc& pc) {
        return std::count_if(pc.accesses.begin(), pc.accesses.end(), [](const PortAccess& a) {
            return a.kind == Kind::Out && a.port == 0x357 && a.value == 0x52;
        });
    };
    auto reset_releases = [](const FakePc& pc) {  // register 0x4C set to 7: end of a full reset
        size_t n = 0;
        // Compares neighbouring log entries: the register is chosen at 0x353, its value follows at
        // 0x355. Starting at 1 keeps i - 1 in range, also for an empty log.
        for (size_t i = 1; i < pc.accesses.size(); ++i)
            n += pc.accesses[i - 1] == PortAccess{Kind::Out, 0x353, 0x4C} &&
                 pc.accesses[i] == PortAccess{Kind::Out, 0x355, 7};
        return n;
    };
    InitRun run(INIT_AUTO, ULTRASND_ONLY);
    EXPECT_EQ(run.device, DEVICE_GUS);
    EXPECT_EQ(run.sound.state.first_setup_done, 1);
    EXPECT_EQ(run.sound.state.gus_memory_top, 0xFFFFFFFFu) << "nothing answers in the fake";
    EXPECT_EQ(memory_tests(run.pc), 1);
    EXPECT_EQ(reset_releases(run.pc), 2u) << "gus_initialise, then gus_reset";

    // Without this the first call's accesses would be counted again below.
    run.pc.clear_log();
    sound_init(run.sound, INIT_AUTO);
    EXPECT_EQ(memory_tests(run.pc), 0);
    EXPECT_EQ(reset_releases(run.pc), 0u);
}
