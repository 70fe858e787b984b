// The GF1 card access and voice primitives: their exact register sequences, and a round trip
// through an emulated card.
#include "sound/hardware/gus_card.h"

#include <gtest/gtest.h>

#include "sound/core/detection.h"
#include "sound/hardware/gus_voice.h"
#include "sound/replay/gus_voices.h"
#include "tests/support/gf1_log.h"
#include "tests/support/gf1_pc.h"

namespace {

using Ops = std::vector<std::string>;
constexpr uint16_t BASE = 0x240;

struct GusCard : ::testing::Test {
    FakePc pc;
    SoundContext sound{pc};
    GusCard() { set_gus_ports(sound.state, BASE); }
    Ops ops() const { return gf1_operations(pc.accesses, BASE); }
};

std::string voice(int v) {
    return "voice " + std::to_string(v);
}

// Register 4C holds the card in reset with 00, releases it with 01 and ends at 07. 0E=CE is 0xC0
// plus the voice count less one, 15 - 1 = 14. The reads of 41, 49 and 8F, which clear pending
// interrupts, come once more after the voices are stopped and before 4C=07 lets the card
// interrupt.
TEST_F(GusCard, FullResetHoldsReleasesSetsFifteenVoicesAndStopsEveryVoiceAndRamp) {
    gus_reset(sound, 0);
    Ops expected = {"4C=00", "delay", "delay", "4C=01",  "delay",   "delay",   "41=00",
                    "45=00", "49=00", "0E=CE", "in 2X6", "read 41", "read 49", "read 8F"};
    for (int v = 0; v < 32; ++v) append_repeated(expected, {voice(v), "00=03", "0D=03"});
    append_repeated(expected, {"read 41", "read 49", "read 8F", "4C=07"});
    EXPECT_EQ(ops(), expected);
}

TEST_F(GusCard, ResetKeepingTheSetUpOnlyStopsTheVoices) {
    // Keeping the set-up means no write to 4C and no ramp stop through 0D either; only the voice
    // controls are written.
    gus_reset(sound, 1);
    Ops expected;
    for (int v = 0; v < 32; ++v) append_repeated(expected, {voice(v), "00=03"});
    EXPECT_EQ(ops(), expected);
}

TEST_F(GusCard, AnyOtherKeepValueResetsFully) {
    gus_reset(sound, 2);
    EXPECT_EQ(ops().front(), "4C=00");
}

TEST_F(GusCard, InitialiseStartsWithFourteenVoicesAndPresetsTwentyVolumes) {
    // Unlike gus_reset, this waits by six reads of port 2X0, goes through the voices from 31 down
    // to 0, and selects 14 voices: 0xC0 + 13 is CD.
    gus_initialise(sound);
    Ops expected = {"4C=00"};
    append_repeated(expected, {"in 2X0"}, 6);
    expected.push_back("4C=01");
    append_repeated(expected, {"in 2X0"}, 6);
    append_repeated(
        expected, {"41=00", "45=00", "49=00", "0E=CD", "in 2X6", "read 41", "read 49", "read 8F"});
    for (int v = 31; v >= 0; --v) append_repeated(expected, {voice(v), "00=03", "0D=03"});
    append_repeated(expected, {"read 41", "read 49", "read 8F", "4C=07"});
    for (int v = 0; v < 20; ++v) append_repeated(expected, {voice(v), "06=3F", "09=009C"});
    EXPECT_EQ(ops(), expected);
}

TEST_F(GusCard, DelayIsEightReadsOfPort300) {
    gus_delay(sound);
    // The log folds the eight reads into one "delay", so their number is checked on the raw
    // accesses.
    EXPECT_EQ(pc.accesses.size(), 8u);
    EXPECT_EQ(ops(), Ops{"delay"});
}

// The high address is rewritten right after the low 16 bits wrap, before the first byte of
// the next 64 KiB goes out.
TEST_F(GusCard, UploadRewritesTheHighAddressExactlyWhenTheLowWordWraps) {
    const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44};
    gus_upload(sound, 0x1FFFE, bytes);
    EXPECT_EQ(ops(), (Ops{"44=01", "43=FFFE", "dram=11", "43=FFFF", "dram=22", "44=02", "43=0000",
                          "dram=33", "43=0001", "dram=44"}));
}

TEST_F(GusCard, DownloadFillsTheRowBufferFromItsStart) {
    // Port base + 0x107 is the card's DRAM data port. Here it hands out A0, A1, A2 in the order
    // read, so each byte's place in the buffer shows when it was fetched.
    pc.read_port = [n = 0](uint16_t port) mutable {
        return port == BASE + 0x107 ? uint8_t(0xA0 + n++) : uint8_t(0xFF);
    };
    gus_download(sound, 0x2FFFF, std::span(sound.state.gus_row_buffer).first(3));
    EXPECT_EQ(ops(),
              (Ops{"44=02", "43=FFFF", "dram?", "44=03", "43=0000", "dram?", "43=0001", "dram?"}));
    EXPECT_EQ(sound.state.gus_row_buffer[0], 0xA0);
    EXPECT_EQ(sound.state.gus_row_buffer[2], 0xA2);
    EXPECT_EQ(sound.state.gus_row_buffer[3], 0x00);
}

TEST_F(GusCard, ReadRowFetchesFourBytesAChannelAtTheRowPointer) {
    for (uint8_t channels : {uint8_t(4), uint8_t(8)}) {
        pc.clear_log();
        sound.state.channel_count = channels;
        sound.state.row_pointer = 0x0410;
        gus_read_row(sound);
        Ops got = ops();
        EXPECT_EQ(got[0], "44=00");
        EXPECT_EQ(got[1], "43=0410");
        EXPECT_EQ(std::count(got.begin(), got.end(), "dram?"), channels * 4);
    }
}

// In 16 bits a sum of -1 and a sum of 39,021 both have bit 15 set, yet the first must become 50
// and the second 10,000. That bit alone cannot tell the two ends of the range apart, so a change
// to the clamping has to keep both cases.
TEST_F(GusCard, FrequencyIsTheTableValuePlusTheOffsetKeptInRange) {
    const struct {
        uint8_t note;
        int16_t offset;
        const char* written;
    } cases[] = {
        {47, 0, "01=00CE"},       // 206 unchanged
        {47, -6, "01=00C8"},      // 200
        {0, 20'000, "01=715D"},   // 29,021: below 32,768 it passes
        {0, 30'000, "01=2710"},   // 39,021 sets bit 15: 10,000
        {96, -13, "01=0032"},     // 12 - 13 < 0: 50
        {13, 0x7FFF, "01=2710"},  // 1,468 + 32,767 carries past 32,767 and stays there
        {200, 0, "01=000C"},      // beyond the table: its last entry, 12
    };
    for (const auto& c : cases) {
        pc.clear_log();
        gus_set_voice_frequency(sound, 2, c.note, c.offset);
        EXPECT_EQ(ops(), (Ops{voice(2), c.written})) << int(c.note) << " " << c.offset;
    }
}

// Volume 0 at level 64 and volume 64 at level 0 meet at entry 64, and both give 1500, the silent
// value. One step up, 1 + 64 is already 9C44, and 64 + 64 reaches entry 128, EF40. Without the
// limit, 200 + 64 would index entry 264.
TEST_F(GusCard, VolumeIndexesTheCurveByVolumePlusLevel) {
    const struct {
        uint16_t volume;
        uint16_t level;
        const char* written;
    } cases[] = {
        {0, 64, "09=1500"}, {64, 64, "09=EF40"},  {64, 32, "09=E028"}, {1, 64, "09=9C44"},
        {64, 0, "09=1500"}, {200, 64, "09=EF40"},  // a volume above 64 stops at the curve's last
                                                   // entry
    };
    for (const auto& c : cases) {
        pc.clear_log();
        sound.state.music_volume = c.level;
        gus_set_voice_volume(sound, 4, c.volume);
        EXPECT_EQ(ops(), (Ops{voice(4), c.written})) << c.volume << "+" << c.level;
    }
}

TEST_F(GusCard, EffectVolumeUsesTheEffectLevel) {
    // The music level would give entry 128, EF40. The expected E028 is entry 64 + 32 = 96, so it
    // can only come from the effect level.
    sound.state.music_volume = 64;
    sound.state.effect_volume = 32;
    gus_set_effect_voice_volume(sound, 9, 64);
    EXPECT_EQ(ops(), (Ops{voice(9), "09=E028"}));
}

// 0x12345 >> 7 is 0x0246, and its low seven bits, 0x45, shifted left by 9 give 0x8A00. The end
// address has all seven low bits set, which gives the largest low part, FE00.
TEST_F(GusCard, AddressesGoCurrentLoopStartEndAsHighAndLowParts) {
    gus_set_voice_addresses(sound, 6, 0x12345, 0x12400, 0x1307F);
    EXPECT_EQ(ops(),
              (Ops{voice(6), "0A=0246", "0B=8A00", "02=0248", "03=0000", "04=0260", "05=FE00"}));
}

TEST_F(GusCard, ControlIsWrittenTwiceWithADelayBetween) {
    // The card can change bits of this register itself while a voice runs, which is why the value
    // is sent again after a delay. The voice is selected anew before the second write.
    gus_set_voice_control(sound, 5, 8);
    EXPECT_EQ(ops(), (Ops{voice(5), "00=08", "delay", voice(5), "00=08"}));
}

TEST_F(GusCard, PanWritesRegister0C) {
    gus_set_voice_pan(sound, 1, 15);
    EXPECT_EQ(ops(), (Ops{voice(1), "0C=0F"}));
}

// On an emulated card: the set-up leaves 15 voices with the output on, and bytes uploaded
// across a 64 KiB boundary come back in order.
TEST(GusCardOnAGf1, SetUpAndAnUploadRoundTrip) {
    Gf1Pc pc(BASE, 1024);
    SoundContext sound(pc);
    set_gus_ports(sound.state, BASE);
    gus_initialise(sound);
    // Initialising alone leaves 14 voices; the full reset after it is what makes the count 15.
    gus_reset(sound, 0);
    EXPECT_EQ(pc.card.active_voices(), 15u);

    for (size_t i = 0; i < sound.state.loader.header_buffer.size(); ++i) {
        // Steps of the odd number 7 give 256 different bytes before the pattern repeats, so a byte
        // stored or read a few places off shows up.
        sound.state.loader.header_buffer[i] = uint8_t(i * 7 + 1);
    }
    // Only 16 bytes fit below the 64 KiB boundary, so the first block of 32 read back crosses it
    // as well.
    gus_upload(sound, 0xFFF0, sound.state.loader.header_buffer);
    for (uint32_t at = 0; at < MODULE_HEADER_SIZE; at += 32) {
        const uint16_t count = uint16_t(std::min<uint32_t>(32, MODULE_HEADER_SIZE - at));
        gus_download(sound, 0xFFF0 + at, std::span(sound.state.gus_row_buffer).first(count));
        for (uint32_t i = 0; i < count; ++i) {
            ASSERT_EQ(sound.state.gus_row_buffer[i], uint8_t((at + i) * 7 + 1)) << at + i;
        }
    }
}

}  // namespace
