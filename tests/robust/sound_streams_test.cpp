// What the sound system sends to each card, fixed by digest: every port write the UltraSound
// takes and every value the Sound Blaster's DAC holds at each timer period, each with its
// virtual moment. The replay can be reshaped freely underneath, but the cards must be told
// exactly the same things at exactly the same times.
//
// The songs: the demo's tune with sound effects started over it, and two modules of random
// cells (every command and extended command with random parameters, notes in and beyond
// both cards' note ranges, empty and unknown instruments). A digest that differs prints the
// new value; put it here only when the sound is meant to change.
#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <vector>

#include "assets/effect_samples.h"
#include "platform/gf1.h"
#include "platform/sound_blaster.h"
#include "sound/core/load_sample.h"
#include "sound/core/sound.h"
#include "sound/drivers/effect_channels.h"
#include "tests/robust/robust_rig.h"
#include "tests/support/dac_blocks.h"
#include "tests/support/module_builder.h"

namespace {

// FNV-1a over 64-bit words.
struct Digest {
    uint64_t value = 0xcbf29ce484222325ull;
    void add(uint64_t word) {
        for (int byte = 0; byte < 8; ++byte) {
            value ^= (word >> (8 * byte)) & 0xFF;
            value *= 0x100000001b3ull;
        }
    }
};

// A song of random cells, the same every time for the same `seed`.
std::vector<uint8_t> random_module(int channels, uint32_t seed) {
    uint32_t state = seed;
    auto next = [&](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    constexpr int PATTERNS = 10;
    ModuleBuilder module(channels);
    module.orders({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 1}).patterns(PATTERNS);
    module.sample(1, 600, 64).sample(2, 1000, 40, 200, 300).sample(3, 64, 50, 0, 64);
    module.sample(4, 2000, 20, 1999, 1);
    for (int pattern = 0; pattern < PATTERNS; ++pattern) {
        for (int row = 0; row < 64; ++row) {
            for (int channel = 0; channel < channels; ++channel) {
                if (next(3) == 0) continue;  // a third of the cells stay empty
                Cell cell;
                cell.instrument = uint8_t(next(4) == 0 ? next(8) : 0);  // 5..7 have no sample
                if (next(2) == 0) cell.note = uint8_t(next(4) == 0 ? 60 + next(40) : next(60));
                cell.command = uint8_t(next(16));
                cell.parameter = uint8_t(next(256));
                // Jumps and breaks now and then only, or the song would hardly move on.
                if ((cell.command == 0xB || cell.command == 0xD) && next(8) != 0) cell.command = 0;
                // Speed 0 would stop the song; tempos stay playable.
                if (cell.command == 0xF && cell.parameter == 0) cell.parameter = 3;
                module.cell(pattern, row, channel, cell);
            }
        }
    }
    return module.build();
}

constexpr VirtualTime START_AFTER = TIME_UNITS_PER_SECOND / 4;

struct Song {
    const char* name;
    std::vector<uint8_t> module;
    uint32_t seconds;
    bool effects;  // starts sound effects over the song
};

// The digest of what `card` was told while `song` played from START_AFTER on.
uint64_t stream_digest(Card card, const Song& song) {
    TemporaryFolder folder;
    write_program_file(folder, song.module, TUNE_OFFSET);
    folder.write("NON.IFF", asset_bytes("NON.IFF"));
    RigConsole console;
    Machine machine(machine_config(card, folder.path(), console));
    Digest digest;
    if (card == Card::UltraSound) {
        machine.gf1()->watch_writes([&](uint16_t port, uint16_t value) {
            digest.add(machine.now());
            digest.add(uint64_t(port) << 16 | value);
        });
    }
    machine.run([&](Pc& pc) {
        SoundContext sound(pc);
        ASSERT_EQ(load_demo_tune(pc, sound), LOAD_OK);
        uint16_t slot = 32;
        for (const EffectSample& effect : EFFECT_SAMPLES)
            ASSERT_EQ(sound_load_sample(sound, slot++, effect.offset), LOAD_OK);
        while (machine.now() < START_AFTER) pc.idle();
        sound_start(sound, 0);
        const VirtualTime end = START_AFTER + song.seconds * TIME_UNITS_PER_SECOND;
        VirtualTime next_effect = START_AFTER + TIME_UNITS_PER_SECOND;
        uint16_t effect = 0;
        while (machine.now() < end) {
            pc.idle();
            if (!song.effects || machine.now() < next_effect) continue;
            // Play, then bend, each effect sample in turn, on the four channels in turn.
            const uint16_t channel = effect % EFFECT_CHANNELS;
            const uint16_t command = effect % 3 == 2 ? EFFECT_SET_PITCH : EFFECT_PLAY;
            request_effect(sound.state, channel, uint16_t(32 + effect % 4),
                           uint16_t(EFFECT_SAMPLE_NOTE - 5 + effect % 11), command);
            ++effect;
            next_effect += TIME_UNITS_PER_SECOND * 3 / 7;
        }
        sound_shutdown(sound, 0);
    });
    if (card == Card::SoundBlaster) {
        const std::vector<SoundBlock> output = machine.sound_blaster()->collect();
        for (const DacRun& run : dac_runs(output)) {
            digest.add(run.start);
            digest.add(run.period);
            digest.add(run.count);
        }
        for (uint8_t value : dac_values(output)) digest.add(value);
    }
    return digest.value;
}

TEST(SoundStreams, EachCardIsToldTheSameAtTheSameMoments) {
    const Song songs[] = {
        {"tune with effects", demo_tune(), 40, true},
        {"random, 4 channels", random_module(4, 1), 25, false},
        {"random, 8 channels", random_module(8, 2), 25, true},
    };
    struct Golden {
        int song;
        Card card;
        uint64_t digest;
    };
    const Golden goldens[] = {
        {0, Card::UltraSound, 0x9b9df317f2090de3}, {0, Card::SoundBlaster, 0x452fd4fcc3be20c4},
        {1, Card::UltraSound, 0x2f4de1080c41d9ed}, {1, Card::SoundBlaster, 0x5868f74002b9dcf7},
        {2, Card::UltraSound, 0x9da5c1f279e372b2}, {2, Card::SoundBlaster, 0xde55521264c32371},
    };
    for (const Golden& golden : goldens) {
        const Song& song = songs[golden.song];
        const uint64_t digest = stream_digest(golden.card, song);
        EXPECT_EQ(digest, golden.digest)
            << song.name << " on the " << card_name(golden.card) << ": digest 0x" << std::hex
            << std::setw(16) << std::setfill('0') << digest;
    }
}

}  // namespace
