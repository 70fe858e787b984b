// The sound-effect samples loaded after the tune leave the tune's sound alone while no effect
// plays: on the UltraSound they lie in card memory right after the tune's samples, on the Sound
// Blaster in DOS blocks of their own.
//
// Uploading them takes time (three port accesses a byte), and the timer starts counting when
// sound_start programs it, so a plain run would start the tune later against the GF1's own
// frame clock and every register write would land a fraction of a frame elsewhere. Both runs
// therefore start the tune at the same moment: the first BIOS tick after a quarter of a second,
// which both loads are well within.
#include "assets/effect_samples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gf1.h"
#include "platform/sound_blaster.h"
#include "sound/core/load_sample.h"
#include "sound/core/sound.h"
#include "tests/robust/robust_rig.h"
#include "tests/support/dac_blocks.h"

namespace {

constexpr VirtualTime START_AFTER = TIME_UNITS_PER_SECOND / 4;
constexpr uint32_t SECONDS = 30;

struct Render {
    std::vector<int16_t> samples;  // the card's output from power-on (left, right on the GF1)
    VirtualTime loaded_at = 0;
};

Render render_tune(Card card, bool load_effects) {
    TemporaryFolder folder;
    write_program_file(folder, demo_tune(), TUNE_OFFSET);
    folder.write("NON.IFF", asset_bytes("NON.IFF"));
    RigConsole console;
    Machine machine(machine_config(card, folder.path(), console));
    Render render;
    machine.run([&](Pc& pc) {
        SoundContext sound(pc);
        ASSERT_EQ(load_demo_tune(pc, sound), LOAD_OK);
        if (load_effects) {
            uint16_t slot = 32;
            for (const EffectSample& effect : EFFECT_SAMPLES)
                ASSERT_EQ(sound_load_sample(sound, slot++, effect.offset), LOAD_OK);
        }
        render.loaded_at = machine.now();
        while (machine.now() < START_AFTER) pc.idle();
        sound_start(sound, 0);
        while (machine.now() < START_AFTER + SECONDS * TIME_UNITS_PER_SECOND) pc.idle();
        sound_shutdown(sound, 0);
    });
    if (card == Card::UltraSound) {
        for (const SoundBlock& block : machine.gf1()->collect())
            render.samples.insert(render.samples.end(), block.samples.begin(), block.samples.end());
    } else {
        const std::vector<uint8_t> values = dac_values(machine.sound_blaster()->collect());
        render.samples.assign(values.begin(), values.end());
    }
    return render;
}

TEST(EffectSamples, TheTuneSoundsTheSameWithTheEffectSamplesLoaded) {
    for (const auto& [card, samples_a_second] :
         {std::pair{Card::UltraSound, 2 * 41'160}, std::pair{Card::SoundBlaster, 9'943}}) {
        SCOPED_TRACE(card_name(card));
        const Render plain = render_tune(card, false);
        const Render with_effects = render_tune(card, true);
        if (card == Card::UltraSound) {
            ASSERT_GT(with_effects.loaded_at, plain.loaded_at) << "the effects took time to upload";
        }
        ASSERT_LT(with_effects.loaded_at, START_AFTER);
        ASSERT_GT(plain.samples.size(), size_t(samples_a_second) * (SECONDS - 1));
        EXPECT_TRUE(plain.samples == with_effects.samples);
    }
}

}  // namespace
