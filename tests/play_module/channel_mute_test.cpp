// Muting and steering on the DOS side of the player: a muted channel plays exactly as the
// module with that channel emptied, on both cards, while the song's own commands in it still
// steer; the host's order steps move the sequencer as a position jump would.
#include "player/channel_mute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "host/sound_cards.h"
#include "host/temporary_folder.h"
#include "platform/gf1.h"
#include "platform/machine.h"
#include "platform/sound_blaster.h"
#include "player/module_player.h"
#include "sound/drivers/mixer.h"
#include "tests/support/dac_blocks.h"
#include "tests/support/module_builder.h"

namespace {

// Four channels, each starting its own looping sample on row 0 and a new note on row 32 of
// both patterns, so every channel is heard all through and emptying one changes the sound.
ModuleBuilder four_voices() {
    ModuleBuilder module(4);
    module.orders({0, 1}).patterns(2);
    for (int c = 0; c < 4; ++c) {
        const auto sample = uint8_t(c + 1);
        module.sample(sample, 64, uint8_t(40 + 8 * c), 0, 64);
        std::vector<uint8_t> wave(128);
        for (size_t i = 0; i < wave.size(); ++i) wave[i] = uint8_t(i * (c + 1) * 2);
        module.sample_data(sample, wave);
        for (int p = 0; p < 2; ++p) {
            module.cell(p, 0, c, {sample, uint8_t(40 + c), 0, 0});
            module.cell(p, 32, c, {0, uint8_t(44 + c), 0x0A, 0x02});  // and a volume slide
        }
    }
    return module;
}

struct Playback {
    std::vector<int16_t> sound;  // the card's samples, the DAC's as they are
    PlayerStatus status;
};

Playback play(const ModuleBuilder& module, Card card, PlayerControl& control) {
    const TemporaryFolder folder("mute-test");
    folder.write("TUNE.MOD", module.build());
    std::ostringstream console;
    MachineConfig config;
    config.dos_directory = folder.path();
    config.standard_output = &console;
    config.standard_error = &console;
    CardSetup setup;
    setup.card = card;
    fit_cards(config, setup);
    Machine machine(config);
    Playback run;
    PlayerRequest request;
    request.control = &control;
    const auto collect = [&] {
        if (Gf1* gf1 = machine.gf1()) {
            for (const SoundBlock& audio : gf1->collect())
                run.sound.insert(run.sound.end(), audio.samples.begin(), audio.samples.end());
        } else {
            const VirtualTime period = MIXER_TIMER_DIVISOR * PIT_CLOCK_UNITS;
            for (uint8_t v : samples_at_period(machine.sound_blaster()->collect(), period))
                run.sound.push_back(v);
        }
    };
    request.on_row = [&](const PlayerStatus&) { collect(); };
    EXPECT_EQ(machine.run([&](Pc& pc) { play_module_program(pc, request, run.status); }), 0);
    collect();
    return run;
}

Playback play(const ModuleBuilder& module, Card card) {
    PlayerControl control;
    return play(module, card, control);
}

ModuleBuilder emptied(ModuleBuilder module, int channel, std::optional<Cell> keep = {}) {
    for (int p = 0; p < 2; ++p)
        for (int row = 0; row < 64; ++row) module.cell(p, row, channel, Cell{});
    if (keep) module.cell(0, 16, channel, *keep);
    return module;
}

}  // namespace

TEST(ChannelMute, AMutedChannelSoundsAsTheModuleWithItEmptied) {
    struct Case {
        Card card;
        int channel;
    };
    for (const Case c : {Case{Card::SoundBlaster, 0}, Case{Card::SoundBlaster, 2},
                         Case{Card::Gus, 1}, Case{Card::Gus, 3}}) {
        SCOPED_TRACE(testing::Message() << "card " << int(c.card) << " channel " << c.channel);
        PlayerControl control;
        control.muted = uint8_t(1 << c.channel);
        const Playback muted = play(four_voices(), c.card, control);
        const Playback empty = play(emptied(four_voices(), c.channel), c.card);
        const Playback heard = play(four_voices(), c.card);
        // The player's own port accesses for the mute take virtual time between interrupts,
        // so on the UltraSound the run ends, and the card is stopped, a few frames later; up
        // to the stop it is the same.
        const size_t length = std::min(muted.sound.size(), empty.sound.size());
        EXPECT_LE(muted.sound.size() - length + empty.sound.size() - length, 16u);
        const size_t common = length - 16;
        EXPECT_TRUE(std::equal(empty.sound.begin(), empty.sound.begin() + long(common),
                               muted.sound.begin()));
        EXPECT_FALSE(std::equal(heard.sound.begin(), heard.sound.begin() + long(common),
                                muted.sound.begin()));
    }
}

TEST(ChannelMute, ASpeedCommandInAMutedChannelStillSteersTheSong) {
    // Speed 3 from row 16 of the first pattern: 16 rows of 1,200 interrupts, 112 of 600, and
    // one row time before the first row.
    const Cell speed{0, 0xFF, 0x0F, 3};
    ModuleBuilder module = four_voices();
    module.cell(0, 16, 1, {0, 0xFF, 0x0F, 3});
    PlayerControl control;
    control.muted = 0b0010;
    const Playback muted = play(module, Card::SoundBlaster, control);
    EXPECT_EQ(muted.status.interrupts, 1200u + 16 * 1200 + 112 * 600);
    EXPECT_TRUE(muted.sound == play(emptied(four_voices(), 1, speed), Card::SoundBlaster).sound);
}

TEST(PlayerControl, AnOrderStepJumpsAtTheEndOfTheRowAndTheSongPlaysOnFromThere) {
    // Orders 0, 1, 2 of three patterns; asked to move on during the first row time, the
    // player jumps from order 0 to 1 once row 0 is read, then plays orders 1 and 2 and stops
    // before the song would start over: 1 + 1 + 64 + 64 row times.
    ModuleBuilder module(4);
    module.orders({0, 1, 2}).patterns(3);
    PlayerControl control;
    control.order_step = 1;
    const Playback run = play(module, Card::SoundBlaster, control);
    EXPECT_EQ(control.order_step, 0);
    EXPECT_EQ(run.status.interrupts, uint64_t(1200) * (1 + 1 + 64 + 64));
    EXPECT_EQ(run.status.orders_started, 3u);
}

TEST(PlayerControl, WithRepeatTheSongGoesRoundUntilTheHostStopsIt) {
    // Two patterns: without --repeat the player stops after 128 rows; with it, it plays on
    // until the host ends the run (here at the 300th row).
    const TemporaryFolder folder("repeat-test");
    folder.write("TUNE.MOD", four_voices().build());
    std::ostringstream console;
    MachineConfig config;
    config.dos_directory = folder.path();
    config.standard_output = &console;
    config.standard_error = &console;
    for (const bool repeat : {false, true}) {
        Machine machine(config);
        PlayerRequest request;
        request.repeat = repeat;
        PlayerStatus status;
        request.on_row = [](const PlayerStatus& now) {
            if (now.rows_read == 300) throw ProgramExit{0x120};
        };
        const int result = machine.run([&](Pc& pc) { play_module_program(pc, request, status); });
        EXPECT_EQ(result, repeat ? 0x120 : 0);
        EXPECT_EQ(status.rows_read, repeat ? 300u : 128u);
    }
}
