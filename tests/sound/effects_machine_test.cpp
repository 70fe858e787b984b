// Sound effects on the whole emulated machine: a sample from the sample file is loaded after
// the module, requested by the host while the tune runs, and heard on either card.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "host/temporary_folder.h"
#include "platform/gf1.h"
#include "platform/machine.h"
#include "platform/sound_blaster.h"
#include "sound/core/load_sample.h"
#include "sound/core/sound.h"
#include "sound/drivers/effect_channels.h"
#include "sound/drivers/mixer.h"
#include "tests/support/dac_output.h"
#include "tests/support/module_builder.h"

namespace {

constexpr VirtualTime MIXER_PERIOD = MIXER_TIMER_DIVISOR * PIT_CLOCK_UNITS;
constexpr uint16_t EFFECT_LENGTH = 836;  // 1,000 interrupts of the mixer at note 47
constexpr uint8_t EFFECT_BYTE = 100;

// A sample file with something else first, then a one-shot sample of constant bytes.
std::vector<uint8_t> sample_file() {
    std::vector<uint8_t> file(300, 0x11);
    std::vector<uint8_t> header(78, 0);
    header[52] = uint8_t(EFFECT_LENGTH >> 8);
    header[53] = uint8_t(EFFECT_LENGTH);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), EFFECT_LENGTH, EFFECT_BYTE);
    return file;
}

struct EffectsOnMachine : ::testing::Test {
    TemporaryFolder folder;
    std::ostringstream out, err;
    uint16_t load_result = 0xFFFF;
    uint8_t device = 0;

    MachineConfig config(bool gus) {
        folder.write("FENWALDO.EXE", ModuleBuilder(4).orders({0}).patterns(1).build());
        folder.write("NON.IFF", sample_file());
        MachineConfig c;
        c.dos_directory = folder.path();
        c.standard_output = &out;
        c.standard_error = &err;
        if (gus) {
            c.gus_port = 0x240;
            c.environment = {"ULTRASND=240,1,1,11,5"};
        } else {
            c.sound_blaster_port = 0x220;
            c.environment = {"BLASTER=A220 I7 D1 T3"};
        }
        return c;
    }

    // Starts the silent tune, asks for the effect after `before` interrupts and plays on for
    // `after` more.
    void play(Machine& machine, int before, int after) {
        machine.run([&](Pc& pc) {
            pc.dos_resize(pc.psp_segment(), 0x1000);
            SoundContext sound(pc);
            device = sound_init(sound, INIT_QUIET);
            ASSERT_EQ(sound_load_module(sound, 0), LOAD_OK);
            load_result = sound_load_sample(sound, 32, 300);
            sound_start(sound, 0);
            for (int i = 0; i < before; ++i) pc.idle();
            ASSERT_TRUE(request_effect(sound.state, 0, 32, 47, EFFECT_PLAY));
            for (int i = 0; i < after; ++i) pc.idle();
            sound_shutdown(sound, 0);
        });
    }
};

}  // namespace

TEST_F(EffectsOnMachine, SoundBlaster) {
    Machine machine(config(false));
    play(machine, 100, 1200);
    ASSERT_EQ(device, DEVICE_SB);
    EXPECT_EQ(load_result, LOAD_OK);

    const std::vector<uint8_t> samples =
        samples_at_period(machine.sound_blaster()->collect(), MIXER_PERIOD);
    // b = 100 at volume 63 is 98: the effects average (226 + 3 x 128) >> 2 = 152, halved with
    // the (silent) music's 128: 140.
    const auto effect = std::find(samples.begin(), samples.end(), 140);
    ASSERT_NE(effect, samples.end());
    EXPECT_TRUE(std::all_of(samples.begin(), effect, [](uint8_t v) { return v == 128; }));
    const auto end = std::find_if(effect, samples.end(), [](uint8_t v) { return v != 140; });
    EXPECT_NEAR(double(end - effect), 1000, 2) << "836 bytes at 214/256 of a byte each";
    EXPECT_TRUE(std::all_of(end, samples.end(), [](uint8_t v) { return v == 128; }))
        << "played once";
}

TEST_F(EffectsOnMachine, UltraSound) {
    Machine machine(config(true));
    play(machine, 20, 300);
    ASSERT_EQ(device, DEVICE_GUS);
    EXPECT_EQ(load_result, LOAD_OK);

    std::vector<int16_t> left;
    for (const SoundBlock& chunk : machine.gf1()->collect())
        for (size_t i = 0; i < chunk.samples.size(); i += 2) left.push_back(chunk.samples[i]);
    const auto sounding = [](int16_t v) { return v != 0; };
    const auto effect = std::find_if(left.begin(), left.end(), sounding);
    ASSERT_NE(effect, left.end()) << "the effect voice was heard";
    const auto end = std::find_if_not(effect, left.end(), sounding);
    // 836 bytes at 206/1,024 of a byte per frame: about 4,160 frames.
    EXPECT_NEAR(double(end - effect), 836.0 * 1024 / 206, 60);
    EXPECT_TRUE(std::none_of(end, left.end(), sounding)) << "played once";
}
