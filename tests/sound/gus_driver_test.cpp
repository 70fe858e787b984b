// The GUS playback driver: install, the timer handler's hand-over, removal, and the time one
// interrupt takes at the machine's port cost.
#include "sound/drivers/gus_driver.h"

#include <gtest/gtest.h>

#include "sound/core/detection.h"
#include "sound/drivers/effect_channels.h"
#include "sound/hardware/gus_card.h"
#include "sound/replay/play_row.h"
#include "sound/replay/song_timing.h"
#include "tests/support/gf1_log.h"
#include "tests/support/gf1_pc.h"

namespace {

using Ops = std::vector<std::string>;
constexpr uint16_t BASE = 0x240;

struct GusDriver : ::testing::Test {
    FakePc pc;
    SoundContext sound{pc};
    SoundState& s = sound.state;

    GusDriver() {
        set_gus_ports(s, BASE);
        s.device_type = DEVICE_GUS;
        s.channel_count = 4;
        s.song_length = 1;
    }

    Ops ops() const { return gf1_operations(pc.accesses, BASE); }
    // Counts the writes of 0x20 to port 0x20, the end-of-interrupt command to the interrupt
    // controller.
    int end_of_interrupts() const {
        return int(std::count(pc.accesses.begin(), pc.accesses.end(),
                              PortAccess{PortAccess::Kind::Out, 0x20, 0x20}));
    }
};

TEST_F(GusDriver, InstallResetsTheCardSetsRowTimingAndHooksTheTimerAt954) {
    gus_install(sound, 0);
    const Ops got = ops();
    EXPECT_EQ(got.front(), "4C=00");
    EXPECT_EQ(std::count(got.begin(), got.end(), "4C=07"), 1);
    // 36 makes timer channel 0 take its divisor low byte first: BA, then 03, is 0x03BA, 954.
    EXPECT_EQ((Ops(got.end() - 3, got.end())), (Ops{"out 0043=36", "out 0040=BA", "out 0040=03"}));
    EXPECT_EQ(pc.get_vector(8), gus_handler_address(sound));
    EXPECT_EQ(s.old_timer_vector, FakePc::BIOS_TIMER);
    EXPECT_TRUE(pc.interrupt_flag);
    // The timer clock of 1,193,182 Hz divided by 954 gives about 1,251 interrupts a second. A tick
    // of 25 interrupts thus comes 50 times a second, and six ticks make the row of 150.
    EXPECT_EQ(s.timing.row_length, 150u);
    EXPECT_EQ(s.timing.row_countdown, 150u);
    EXPECT_EQ(s.timing.tick_interval, 25);
}

TEST_F(GusDriver, InstallKeepingTheSetUpOnlyStopsTheVoices) {
    gus_install(sound, 1);
    const Ops got = ops();
    EXPECT_EQ(got.front(), "voice 0");
    EXPECT_EQ(std::count(got.begin(), got.end(), "00=03"), 32);
    EXPECT_EQ(std::count_if(got.begin(), got.end(),
                            [](const std::string& op) { return op.rfind("4C=", 0) == 0; }),
              0);
}

TEST_F(GusDriver, ASecondInstallDoesNothing) {
    gus_install(sound, 0);
    pc.clear_log();
    // Saving the vector a second time would store the driver's own handler as the previous one,
    // and the hand-over would then call itself.
    gus_install(sound, 0);
    EXPECT_TRUE(pc.accesses.empty());
    EXPECT_EQ(s.old_timer_vector, FakePc::BIOS_TIMER);
}

// Every 17th interrupt goes to the previous handler, which acknowledges it itself; the
// countdown carries over from before the install.
TEST_F(GusDriver, EverySeventeenthInterruptIsHandedOverWithoutAnAcknowledge) {
    gus_install(sound, 0);
    s.music_enabled = 0;
    // The countdown starts at 17 and reaches 1 after 16 interrupts, each acknowledged by the
    // driver. The next one is passed on without adding to that count, and the countdown starts
    // again at 17.
    for (int i = 1; i <= 16; ++i) pc.deliver_interrupt(8);
    EXPECT_EQ(end_of_interrupts(), 16);
    EXPECT_TRUE(pc.interrupt_calls.empty());
    EXPECT_EQ(s.gus_chain_countdown, 1);
    pc.deliver_interrupt(8);
    EXPECT_EQ(end_of_interrupts(), 16);
    ASSERT_EQ(pc.interrupt_calls.size(), 1u);
    EXPECT_EQ(pc.interrupt_calls[0], FakePc::BIOS_TIMER);
    EXPECT_EQ(s.gus_chain_countdown, 17);
    for (int i = 0; i < 17; ++i) pc.deliver_interrupt(8);
    EXPECT_EQ(pc.interrupt_calls.size(), 2u);
}

TEST_F(GusDriver, TheJoystickIsSampledAfterTheHandOver) {
    gus_install(sound, 0);
    s.music_enabled = 0;
    s.joystick_state = 1;  // present
    s.joystick_poll_toggle = 1;
    // Makes the next interrupt one that is passed on. The driver then sends no acknowledge of its
    // own, so the first port access in the log is the write to joystick port 0x201.
    s.gus_chain_countdown = 1;
    pc.clear_log();
    pc.deliver_interrupt(8);
    ASSERT_FALSE(pc.accesses.empty());
    EXPECT_EQ(pc.accesses.front(), (PortAccess{PortAccess::Kind::Out, 0x201, 0}));
}

TEST_F(GusDriver, WithoutMusicTheSequencerRestsButEffectRequestsAreTaken) {
    gus_install(sound, 0);
    s.music_enabled = 0;
    s.effect_requests[2] = {1, 30, 1};
    pc.deliver_interrupt(8);
    EXPECT_EQ(s.timing.row_countdown, 150u);
    EXPECT_EQ(s.effect_requests[2].command, 0);

    // The switches are now the other way round: the sequencer counts one interrupt, 150 to 149,
    // while the new request stays in its slot.
    s.music_enabled = 1;
    s.effects_enabled = 0;
    s.effect_requests[2] = {1, 30, 1};
    pc.deliver_interrupt(8);
    EXPECT_EQ(s.timing.row_countdown, 149u);
    EXPECT_EQ(s.effect_requests[2].command, 1);
}

TEST_F(GusDriver, RemoveRestoresTheTimerAndVectorFirstThenResetsTheCard) {
    gus_install(sound, 0);
    pc.clear_log();
    gus_remove(sound, 0);
    const Ops got = ops();
    // A divisor of 0 counts as 65,536, the PC's usual timer rate. It is back in place before the
    // first write to the card.
    EXPECT_EQ((Ops(got.begin(), got.begin() + 4)),
              (Ops{"out 0043=36", "out 0040=00", "out 0040=00", "4C=00"}));
    EXPECT_EQ(pc.get_vector(8), FakePc::BIOS_TIMER);
}

TEST_F(GusDriver, RemoveKeepingTheSetUpStopsTheVoicesOnly) {
    gus_install(sound, 0);
    pc.clear_log();
    gus_remove(sound, 1);
    Ops expected = {"out 0043=36", "out 0040=00", "out 0040=00"};
    for (int v = 0; v < 32; ++v) append_repeated(expected, {"voice " + std::to_string(v), "00=03"});
    EXPECT_EQ(ops(), expected);
}

TEST_F(GusDriver, RemoveWithoutInstallOnlyResetsTheCard) {
    gus_remove(sound, 0);
    // With a timer to restore, the first entry would be "out 0043=36"; starting at 4C=00 shows
    // that the timer is not reprogrammed first.
    EXPECT_EQ(ops().front(), "4C=00");
    EXPECT_EQ(pc.get_vector(8), FakePc::BIOS_TIMER);
}

// A heavy row: eight channels each start a note and set its volume, and four sound effects
// start on voices 8..11 in the same interrupt. At one PIT clock per port access it ends within
// one timer period, 954 clocks (0.8 ms), so the next interrupt comes after it. (Eight sample
// offsets on top would take about 1.1 periods; the next interrupt is then latched and comes
// late, not lost.)
TEST(GusDriverTiming, TheWorstRowFitsInOneTimerPeriod) {
    Gf1Pc pc(BASE);
    SoundContext sound(pc);
    SoundState& s = sound.state;
    set_gus_ports(s, BASE);
    s.device_type = DEVICE_GUS;
    s.channel_count = 8;
    s.song_length = 1;
    for (int k = 1; k <= 8; ++k) {
        s.samples.volume[k] = 64;
        s.gus_samples.start[k] = 0x4000u * k;
        s.gus_samples.end[k] = 0x4000u * k + 0x2000;
        s.gus_samples.loop_start[k] = 0x4000u * k;
        // A loop length other than 0 makes the notes loop, which is why a voice control of 8 is
        // expected after the interrupt.
        s.samples.loop_length[k] = 2;
    }
    for (uint8_t c = 0; c < 8; ++c) {
        // A row holds four bytes per channel: sample, note, command and parameter. Command 12 sets
        // the volume, so channel 7 plays sample 8 at note 37 with volume 48.
        s.loader.header_buffer[c * 4u] = uint8_t(c + 1);
        s.loader.header_buffer[c * 4u + 1] = uint8_t(30 + c);
        s.loader.header_buffer[c * 4u + 2] = 12;
        s.loader.header_buffer[c * 4u + 3] = 48;
    }
    gus_upload(sound, 0, std::span(s.loader.header_buffer).first(32));
    gus_install(sound, 0);
    // Has to come after gus_install, which sets the countdown to 150. At 0 the row is due in the
    // interrupt run below.
    s.timing.row_countdown = 0;
    for (uint16_t slot = 0; slot < 4; ++slot) {
        ASSERT_TRUE(request_effect(s, slot, uint16_t(slot + 1), 40, EFFECT_PLAY));
    }

    pc.clear_log();
    gus_timer_isr(sound);
    EXPECT_EQ(s.music[7].voice_control, 8) << "the row was read and its notes started";
    const Ops ops = gf1_operations(pc.accesses, BASE);
    // One effect start selects its voice nine times: for the pan, the silent volume, the stop
    // (twice), the frequency, the addresses, the control (twice) and the final volume.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "voice 11"), 9) << "the last effect started";
    EXPECT_LT(pc.accesses.size(), size_t(GUS_TIMER_DIVISOR));
    RecordProperty("port_accesses", int(pc.accesses.size()));
}

}  // namespace
