// play-module's sound effects: renders with --fx on both cards, the keys on the keyboard port,
// and the options that do not fit together.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <sstream>

#include "host/play_module/play_module.h"
#include "host/temporary_folder.h"
#include "player/player_effects.h"
#include "sound/drivers/effect_channels.h"
#include "tests/support/fake_pc.h"
#include "tests/support/module_builder.h"

namespace {

// The first channel of a rendered WAV, centred on 0.
std::vector<int> first_channel(const std::filesystem::path& path, int& rate_hz) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        ADD_FAILURE() << "no WAV at " << path;
        return {};
    }
    rate_hz = info.samplerate;
    std::vector<int> frames(size_t(info.frames) * size_t(info.channels));
    sf_read_int(file, frames.data(), sf_count_t(frames.size()));
    sf_close(file);
    std::vector<int> channel;
    for (size_t i = 0; i < frames.size(); i += size_t(info.channels)) channel.push_back(frames[i]);
    return channel;
}

struct PlayModuleEffects : ::testing::Test {
    TemporaryFolder folder;
    std::ostringstream out, err;

    // A module that plays nothing: what the render holds is the effects alone.
    PlayModuleOptions silent_tune(Card card) {
        PlayModuleOptions options;
        options.module =
            folder.write("quiet.module", ModuleBuilder(4).orders({0}).patterns(1).build());
        options.render = folder.path() / "out.wav";
        options.cards.card = card;
        options.seconds = 1.0;
        return options;
    }
};

}  // namespace

// 0.5 s is 596,591 timer clocks: the request is written after the first interrupt at or past
// it and taken by the next. On the Sound Blaster that is interrupt 4,973 of 120 clocks; on the
// UltraSound interrupt 627 of 954 clocks, 598,158 clocks, frame 20,635 at 41,160 a second.
// Effect 1 is the 1,900-byte laser, played at note 47: 214/256 of a byte per interrupt of the
// mixer (2,273 interrupts), 206/1,024 of a byte per frame of the GF1 (9,445 frames; the card
// stops on reaching the end address, which is the last byte, so up to one byte less).
TEST_F(PlayModuleEffects, AScriptedEffectSoundsAtItsMomentOnEachCard) {
    struct Case {
        Card card;
        int rate_hz;
        double start, length, tolerance;  // in samples
    };
    for (const Case& c : {Case{Card::SoundBlaster, 9'943, 4'973, 2'273, 2},
                          Case{Card::Gus, 41'160, 20'635, 9'445, 8}}) {
        SCOPED_TRACE(c.rate_hz);
        PlayModuleOptions options = silent_tune(c.card);
        options.fx = "1@0.5s";
        ASSERT_EQ(play_module(options, out, err), 0) << err.str();
        int rate_hz = 0;
        const std::vector<int> samples = first_channel(*options.render, rate_hz);
        ASSERT_EQ(rate_hz, c.rate_hz);
        const auto sounding = [&](int v) { return v != samples.front(); };
        const auto first = std::find_if(samples.begin(), samples.end(), sounding);
        ASSERT_NE(first, samples.end()) << "the effect was heard";
        const auto last = std::find_if(samples.rbegin(), samples.rend(), sounding).base();
        EXPECT_NEAR(double(first - samples.begin()), c.start, c.tolerance);
        EXPECT_NEAR(double(last - first), c.length, c.tolerance);
    }
}

TEST_F(PlayModuleEffects, WithoutTriggersTheEffectsStayQuiet) {
    PlayModuleOptions options = silent_tune(Card::SoundBlaster);
    options.effects = true;
    ASSERT_EQ(play_module(options, out, err), 0) << err.str();
    int rate_hz = 0;
    const std::vector<int> samples = first_channel(*options.render, rate_hz);
    ASSERT_FALSE(samples.empty());
    EXPECT_TRUE(
        std::all_of(samples.begin(), samples.end(), [&](int v) { return v == samples[0]; }));
}

TEST_F(PlayModuleEffects, OptionsThatDoNotFit) {
    struct Case {
        const char* what;
        bool effects;
        const char* fx;
        Card card;
        const char* message;
    };
    const Case cases[] = {
        {"no card", true, nullptr, Card::None, "--card none"},
        {"a script but no card", false, "1@1s", Card::None, "--card none"},
        {"effect 5", false, "1@1s,5@2s", Card::SoundBlaster, "\"5@2s\""},
        {"no time", false, "2", Card::Gus, "\"2\""},
    };
    for (const Case& c : cases) {
        PlayModuleOptions options = silent_tune(c.card);
        options.render.reset();  // would run in a window if it got that far
        options.effects = c.effects;
        if (c.fx) options.fx = c.fx;
        err.str("");
        EXPECT_EQ(play_module(options, out, err), 2) << c.what;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.what << ": " << err.str();
    }
}

// The DOS side on its own: keys 1..4 on the keyboard port and the script's moments.
namespace {

struct KeyedEffects : ::testing::Test {
    FakePc pc;
    SoundContext sound{pc};
    SoundState& s = sound.state;
    EffectRequestPlan plan;
    uint8_t key_byte = 0;

    KeyedEffects() {
        std::vector<uint8_t> file(78 + 4, 1);  // a 4-byte sample behind its header
        std::fill_n(file.begin(), 78, 0);
        file[53] = 4;
        pc.files["NON.IFF"] = file;
        pc.read_port = [this](uint16_t port) { return port == 0x60 ? key_byte : uint8_t(0xFF); };
        s.device_type = DEVICE_SB;
        plan.sample_offsets = {0, 0, 0, 0};
        plan.note = 30;
    }

    // The handler takes every pending request.
    void take_requests() {
        for (EffectRequest& r : s.effect_requests) r.command = 0;
    }
};

}  // namespace

TEST_F(KeyedEffects, EachNewPressOfAKeyAsksForItsEffect) {
    plan.keys = true;
    PlayerEffects effects(plan);
    ASSERT_EQ(effects.load(sound), LOAD_OK);
    EXPECT_EQ(s.samples.length[35], 4);

    key_byte = 0x04;  // key 3 goes down
    effects.after_interrupt(sound, 1);
    EXPECT_EQ(s.effect_requests[2].command, EFFECT_PLAY);
    EXPECT_EQ(s.effect_requests[2].sample, 34);
    EXPECT_EQ(s.effect_requests[2].note, 30);
    take_requests();
    effects.after_interrupt(sound, 2);  // still held: no second request
    EXPECT_EQ(s.effect_requests[2].command, 0);
    key_byte = 0x84;  // released
    effects.after_interrupt(sound, 3);
    key_byte = 0x04;  // pressed again
    effects.after_interrupt(sound, 4);
    EXPECT_EQ(s.effect_requests[2].command, EFFECT_PLAY);
    take_requests();
    for (uint8_t other : {uint8_t(0x01), uint8_t(0x06), uint8_t(0x0B)}) {  // Escape, 5, 0
        key_byte = other;
        effects.after_interrupt(sound, 5);
    }
    EXPECT_EQ(effects.requested(), 2u);
}

TEST_F(KeyedEffects, TriggersWaitForTheirMomentInTheCardsInterrupts) {
    s.device_type = DEVICE_GUS;
    plan.sample_offsets = {0};  // only effect 1 exists
    plan.script = {{954 * 10, 1}, {954 * 10, 1}, {954 * 12, 2}};
    PlayerEffects effects(plan);
    s.gus_memory_top = 0xFFFFF;
    ASSERT_EQ(effects.load(sound), LOAD_OK);
    key_byte = 0x02;
    effects.after_interrupt(sound, 9);
    EXPECT_EQ(s.effect_requests[0].command, 0) << "keys are off and it is not time yet";
    effects.after_interrupt(sound, 10);
    EXPECT_EQ(s.effect_requests[0].command, EFFECT_PLAY);
    EXPECT_EQ(effects.requested(), 1u) << "the second trigger waits for the slot";
    take_requests();
    effects.after_interrupt(sound, 11);
    EXPECT_EQ(effects.requested(), 2u);
    take_requests();
    effects.after_interrupt(sound, 12);
    EXPECT_EQ(effects.requested(), 2u) << "effect 2 was not loaded";
    EXPECT_EQ(s.effect_requests[1].command, 0);
}
