/*
 * Checks how a sound card is found, on a scripted PC that logs each port access, so that the tests
 * can fix which ports are touched and in what order as well as the result. An environment setting
 * comes first and can decide without touching the hardware; failing that, the UltraSound and Sound
 * Blaster probes walk through their ports, and the silent device is the last resort. Some tests go
 * through sound_init, while others call the scan, a probe or the memory measurement alone and must
 * then set up the state that step relies on.
 */
#include "sound/core/detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sound/core/sound.h"
#include "sound/hardware/messages.h"
#include "tests/support/fake_gus_memory.h"
#include "tests/support/fake_pc.h"
#include "tests/support/readable_message.h"

namespace {

using Kind = PortAccess::Kind;

// The context is built on the PC, so pc has to stay declared ahead of sound. Messages are prepared
// for each test because many call a single step without sound_init and then compare the console.
struct Detection : ::testing::Test {
    FakePc pc;
    SoundContext sound{pc};
    void SetUp() override { prepare_messages(sound); }

    // Lists the ports from low to high, both included, that were sent this value, in the order of
    // the writes and with repeats kept. The value singles out one write of a probe: 0x21 is the
    // UltraSound's test byte, 1 the start of a DSP reset.
    std::vector<uint16_t> written_ports(uint16_t low, uint16_t high, uint16_t value) const {
        std::vector<uint16_t> ports;
        for (const PortAccess& a : pc.accesses)
            if (a.kind == Kind::Out && a.port >= low && a.port <= high && a.value == value)
                ports.push_back(a.port);
        return ports;
    }
};

// The length is given because the text holds NULs, at which a plain conversion would stop. It
// counts 21 + 1 + 18 + 2 characters and the literal's own terminator, 43 in all.
const std::string BOTH_CARDS = std::string("ULTRASND=240,1,1,11,5\0BLASTER=A220 I5 D1\0\0", 43);

}  // namespace

TEST_F(Detection, UltrasoundSettingWinsOverBlaster) {
    pc.set_environment(BOTH_CARDS);
    scan_environment(sound, INIT_AUTO);
    const SoundState& s = sound.state;
    EXPECT_EQ(s.device_type, DEVICE_GUS);
    EXPECT_EQ(pc.console, readable(MSG_GUS_ENV) + "240h)\r\n");
    EXPECT_EQ(s.gus_base_port, 0x240);
    EXPECT_EQ(s.gus_irq_status_port, 0x246);
    // The second group of ports lies 0x100 above the first: base 0x240 gives 0x342 to 0x347.
    EXPECT_EQ(s.gus_voice_select_port, 0x342);
    EXPECT_EQ(s.gus_register_select_port, 0x343);
    EXPECT_EQ(s.gus_data_low_port, 0x344);
    EXPECT_EQ(s.gus_data_high_port, 0x345);
    EXPECT_EQ(s.gus_dram_port, 0x347);
    // The setting is taken at its word; the scan itself touches no port.
    EXPECT_TRUE(pc.accesses.empty());
}

TEST_F(Detection, ModeTwoTakesTheBlasterSettingWithoutProbing) {
    pc.set_environment(BOTH_CARDS);
    EXPECT_EQ(sound_init(sound, INIT_NO_GUS), DEVICE_SB);
    EXPECT_EQ(sound.state.sb_base_port, 0x220);
    // Still zero, so the ULTRASND setting was passed over in this mode, not read and then
    // overruled.
    EXPECT_EQ(sound.state.gus_base_port, 0);
    EXPECT_NE(pc.console.find(readable(MSG_SB_ENV) + "220h)\r\n"), std::string::npos);
    for (const PortAccess& a : pc.accesses) EXPECT_EQ(a.port, 0x201) << "only the joystick test";
}

TEST_F(Detection, SettingsAreFoundWhateverTheirCaseAndSpacing) {
    struct Case {
        std::string environment;
        uint8_t device;
        uint16_t port;
    };
    const Case cases[] = {
        {std::string("PATH=C:\\\0ultrasnd = 260,1,1\0\0", 30), DEVICE_GUS, 0x260},
        {std::string("Blaster = a 2 8 0\0", 18), DEVICE_SB, 0x280},
        {"COMSPEC=XULTRASND=210", DEVICE_GUS, 0x210},     // inside another variable's value
        {"ULTRASND=200 BLASTER=A210", DEVICE_SB, 0x210},  // digit 0 names no port
    };
    // Each case gets a new PC and context, as a device chosen by one case would otherwise still be
    // set in the next.
    for (const Case& c : cases) {
        FakePc machine;
        SoundContext system(machine);
        machine.set_environment(c.environment);
        scan_environment(system, INIT_AUTO);
        EXPECT_EQ(system.state.device_type, c.device) << c.environment;
        uint16_t port =
            c.device == DEVICE_GUS ? system.state.gus_base_port : system.state.sb_base_port;
        EXPECT_EQ(port, c.port) << c.environment;
    }
}

TEST_F(Detection, RefusedDigitLeavesTheChoiceToTheProbes) {
    // The length of 16 keeps both closing NULs: 14 characters and two more.
    pc.set_environment(std::string("ULTRASND=290,1\0\0", 16));
    scan_environment(sound, INIT_AUTO);
    EXPECT_EQ(sound.state.device_type, DEVICE_NONE);
    EXPECT_EQ(sound.state.gus_base_port, 0);

    EXPECT_EQ(sound_init(sound, INIT_AUTO), DEVICE_SILENT);
    // The test byte goes to base + 0x107, so ten writes stand for the bases 0x200 to 0x290.
    EXPECT_EQ(written_ports(0x307, 0x397, 0x21).size(), 10u) << "probe_gus ran";
}

TEST_F(Detection, OnlyTheFirst256BytesAreSearched) {
    // The NUL is added as a char because a "\0" literal would append nothing. PATH fills bytes 0
    // to 255 (5 + 251), the NUL is byte 256, and BLASTER starts at byte 257, out of reach.
    std::string environment = "PATH=" + std::string(251, 'X') + '\0' + "BLASTER=A240";
    pc.set_environment(environment);
    scan_environment(sound, INIT_AUTO);
    EXPECT_EQ(sound.state.device_type, DEVICE_NONE);

    // Spaces removed from the first 256 bytes pull a setting into reach.
    FakePc machine;
    SoundContext system(machine);
    machine.set_environment("PATH=" + std::string(240, ' ') + std::string(11, 'X') + '\0' +
                            "BLASTER=A240");
    // The limit counts bytes before the spaces are removed. The setting again starts at byte 257
    // (5 + 240 + 11 + 1), although only 17 characters would stand ahead of it without the spaces.
    scan_environment(system, INIT_AUTO);
    EXPECT_EQ(system.state.device_type, DEVICE_NONE) << "still beyond byte 255 of the block";
    FakePc shorter;
    SoundContext third(shorter);
    // Here BLASTER starts at byte 236 (5 + 230 + 1) and its 12 characters end at byte 247, inside
    // the limit.
    shorter.set_environment("PATH=" + std::string(230, ' ') + '\0' + "BLASTER=A240");
    scan_environment(third, INIT_AUTO);
    EXPECT_EQ(third.state.device_type, DEVICE_SB);
    EXPECT_EQ(third.state.sb_base_port, 0x240);
}

TEST_F(Detection, NoCardProbesTenAndEightPortsThenGoesSilent) {
    EXPECT_EQ(sound_init(sound, INIT_AUTO), DEVICE_SILENT);
    std::vector<uint16_t> gus_writes = written_ports(0x307, 0x397, 0x21);
    EXPECT_EQ(gus_writes, (std::vector<uint16_t>{0x307, 0x317, 0x327, 0x337, 0x347, 0x357, 0x367,
                                                 0x377, 0x387, 0x397}));
    // The range reaches 0x296 so that a ninth reset, at base 0x290, would show up in the list.
    std::vector<uint16_t> dsp_resets = written_ports(0x210, 0x296, 1);
    EXPECT_EQ(dsp_resets,
              (std::vector<uint16_t>{0x216, 0x226, 0x236, 0x246, 0x256, 0x266, 0x276, 0x286}));
    // Port 0x21A is the first base tried plus 0xA. Counting its reads fixes how long the probe
    // waits for a DSP that never answers before it moves on.
    size_t data_reads =
        std::count_if(pc.accesses.begin(), pc.accesses.end(),
                      [](const PortAccess& a) { return a.kind == Kind::In && a.port == 0x21A; });
    EXPECT_EQ(data_reads, 999u);
    EXPECT_EQ(sound.state.sb_base_port, 0x290);
    // The order matters too: the joystick's message comes before the one for the silent device.
    EXPECT_EQ(pc.console, readable(MSG_NO_STICK) + readable(MSG_SILENT));
}

TEST_F(Detection, GusProbeSequence) {
    FakeGusMemory card(pc, 0x220, 0x40000);
    probe_gus(sound, INIT_AUTO);
    EXPECT_EQ(sound.state.device_type, DEVICE_GUS);
    EXPECT_EQ(sound.state.gus_dram_port, 0x327);
    EXPECT_EQ(pc.console, readable(MSG_GUS_FOUND) + "220h)\r\n");

    // The last port tried: reset held and released, address 0, one byte written and read back.
    auto first = std::find_if(pc.accesses.begin(), pc.accesses.end(),
                              [](const PortAccess& a) { return a.port == 0x323; });
    // 0x323 is the register select port of base 0x220, so the tail leaves out the failed tries at
    // 0x200 and 0x210.
    std::vector<PortAccess> tail(first, pc.accesses.end());
    std::vector<PortAccess> card_accesses;
    size_t delay_reads = 0;
    for (const PortAccess& a : tail) {
        // The waits are counted apart, which keeps the expected list to the card's own accesses;
        // where they fall between the writes is not checked.
        if (a.port == 0x300)
            ++delay_reads;
        else
            card_accesses.push_back(a);
    }
    EXPECT_EQ(delay_reads, 8u * 8u);
    const std::vector<PortAccess> expected = {
        {Kind::Out, 0x323, 0x4C}, {Kind::Out, 0x325, 0},    {Kind::Out, 0x323, 0x4C},
        {Kind::Out, 0x325, 1},    {Kind::Out, 0x323, 0x43}, {Kind::Out, 0x325, 0},
        {Kind::Out, 0x323, 0x44}, {Kind::Out, 0x325, 0},    {Kind::Out, 0x327, 0x21},
        {Kind::In, 0x327, 0x21},
    };
    EXPECT_EQ(card_accesses, expected);
}

TEST_F(Detection, SbProbeFindsTheDspAndQuietModeKeepsItToItself) {
    for (uint16_t mode : {uint16_t(INIT_AUTO), uint16_t(INIT_QUIET)}) {
        FakePc machine;
        SoundContext system(machine);
        prepare_messages(system);
        // Only base 0x240 answers 0xAA, the DSP's reply to a reset, so the probe must first fail
        // at 0x210, 0x220 and 0x230.
        machine.read_port = [](uint16_t port) { return uint8_t(port == 0x24A ? 0xAA : 0xFF); };
        probe_sb(system, mode);
        EXPECT_EQ(system.state.device_type, DEVICE_SB);
        EXPECT_EQ(system.state.sb_base_port, 0x240);
        EXPECT_EQ(machine.console, mode == INIT_QUIET ? "" : readable(MSG_SB_FOUND) + "240h)\r\n");
    }
}

TEST_F(Detection, DspResetProbe) {
    int answer_after = 5;
    pc.read_port = [&](uint16_t port) {
        // The countdown moves only on reads of 0x22A, since && skips it for other ports. The fifth
        // such read returns 0xAA.
        return uint8_t(port == 0x22A && --answer_after == 0 ? 0xAA : 0x7F);
    };
    EXPECT_EQ(dsp_reset_probe(sound), 1);
    // No port is set here, so the probe uses the base the state starts with, 0x220. The four reads
    // between writing 1 and 0 keep the reset held for a moment.
    const std::vector<PortAccess> expected_start = {
        {Kind::Out, 0x226, 1},   {Kind::In, 0x226, 0x7F}, {Kind::In, 0x226, 0x7F},
        {Kind::In, 0x226, 0x7F}, {Kind::In, 0x226, 0x7F}, {Kind::Out, 0x226, 0},
    };
    EXPECT_EQ(std::vector<PortAccess>(pc.accesses.begin(), pc.accesses.begin() + 6),
              expected_start);
    // Six accesses for the reset and five data reads: the probe stops at the first 0xAA.
    EXPECT_EQ(pc.accesses.size(), 6u + 5u);
}

TEST_F(Detection, GusMemorySize) {
    struct Case {
        uint32_t size;
        uint32_t top;
    };
    // The top is the size less one, so a card without memory wraps round to 0xFFFFFFFF in 32 bits.
    for (Case c : {Case{0x40000, 0x3FFFF}, Case{0xC0000, 0xBFFFF}, Case{0x100000, 0xFFFFF},
                   Case{0, 0xFFFFFFFF}}) {
        FakePc machine;
        SoundContext system(machine);
        // No detection has run on this context, so the card's ports must be set before its memory
        // can be measured.
        set_gus_ports(system.state, 0x240);
        FakeGusMemory card(machine, 0x240, c.size);
        measure_gus_memory(system);
        EXPECT_EQ(system.state.gus_memory_top, c.top) << c.size;
    }
}
