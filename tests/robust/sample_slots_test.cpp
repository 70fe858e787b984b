// Samples loaded into slots that already hold one, on the Sound Blaster: the slot's old DOS
// block goes back to DOS, so sound_shutdown returns every block and reloading a slot never
// runs out of memory. (Found by the sample-file fuzz target: a one-byte sample into slot 4,
// a sample of the tune, left the tune's block held after shutdown.)
#include <gtest/gtest.h>

#include <memory>

#include "sound/core/load_sample.h"
#include "sound/core/sound.h"
#include "tests/robust/robust_rig.h"

namespace {

// One sample of `length` bytes, without a loop.
std::vector<uint8_t> sample_file(uint16_t length) {
    std::vector<uint8_t> file(78, 0);
    file[52] = uint8_t(length >> 8);
    file[53] = uint8_t(length);
    for (uint16_t i = 0; i < length; ++i) file.push_back(uint8_t(i * 5));
    return file;
}

struct Reloaded {
    std::vector<uint16_t> results;
    size_t blocks_after_loads = 0;  // besides the program's own two
    size_t blocks_after_shutdown = 0;
};

Reloaded reload(const std::vector<uint16_t>& slots, uint16_t length) {
    TemporaryFolder folder;
    write_program_file(folder, demo_tune(), TUNE_OFFSET);
    folder.write("NON.IFF", sample_file(length));
    RigConsole console;
    Machine machine(machine_config(Card::SoundBlaster, folder.path(), console));
    Reloaded reloaded;
    uint16_t psp = 0;
    machine.run([&](Pc& pc) {
        psp = pc.psp_segment();
        auto sound = std::make_unique<SoundContext>(pc);
        ASSERT_EQ(load_demo_tune(pc, *sound), LOAD_OK);
        for (uint16_t slot : slots) reloaded.results.push_back(sound_load_sample(*sound, slot, 0));
        reloaded.blocks_after_loads = blocks_beyond_program(pc, psp);
        sound_start(*sound, 0);
        sound_shutdown(*sound, 0);
        reloaded.blocks_after_shutdown = blocks_beyond_program(pc, psp);
    });
    expect_nothing_held(machine, psp);
    return reloaded;
}

TEST(SampleSlots, ASampleOfTheTuneReplacedGivesItsBlockBack) {
    const Reloaded reloaded = reload({4}, 1);
    EXPECT_EQ(reloaded.results, std::vector<uint16_t>{LOAD_OK});
    EXPECT_EQ(reloaded.blocks_after_loads, 7u) << "the pattern block and six samples, one new";
    EXPECT_EQ(reloaded.blocks_after_shutdown, 0u);
}

// 40,000 bytes a time into the same slot: 2,501 paragraphs, so without giving the old block
// back DOS would run out of memory after nine loads.
TEST(SampleSlots, ReloadingOneSlotNeverRunsOutOfMemory) {
    const Reloaded reloaded = reload(std::vector<uint16_t>(1000, 40), 40'000);
    EXPECT_EQ(reloaded.results, std::vector<uint16_t>(1000, LOAD_OK));
    EXPECT_EQ(reloaded.blocks_after_loads, 8u);
    EXPECT_EQ(reloaded.blocks_after_shutdown, 0u);
}

}  // namespace
