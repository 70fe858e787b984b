// The loaders when DOS fails them: every file call and every memory block refused in turn, on
// each device. A failing load returns its code at once and leaves the work done before it in
// place (the file open, the blocks it got); ending the program gives all of it back. A failed
// data read is not reported: the load goes on and the tune plays what arrived.
#include <gtest/gtest.h>

#include <memory>

#include "sound/core/load_sample.h"
#include "sound/core/sound.h"
#include "tests/robust/robust_rig.h"
#include "tests/support/module_builder.h"

namespace {

constexpr uint64_t PLAYED_INTERRUPTS = 10'000;

struct Outcome {
    uint16_t result = 0xFFFF;
    size_t blocks = 0;           // DOS blocks the load holds
    size_t flagged_samples = 0;  // sample_allocated words set
    bool file_open = false;      // the handle the loader opened is still open
    bool played = false;         // started, played and shut down with every block back
    uint16_t psp = 0;
};

bool still_open(Pc& pc, uint16_t handle) {
    return handle >= DosFiles::STANDARD_HANDLES && !pc.dos_seek(handle, 1, 0, 0).carry;
}

// After a load: plays for a while, shuts down and checks that every block went back.
bool play_and_shut_down(Machine& machine, Pc& pc, SoundContext& sound) {
    sound_start(sound, 0);
    const uint64_t started = machine.timer_interrupts_delivered();
    while (machine.timer_interrupts_delivered() - started < PLAYED_INTERRUPTS) pc.idle();
    sound_shutdown(sound, 0);
    return blocks_beyond_program(pc, pc.psp_segment()) == 0;
}

// Runs a program that loads the tune (and, if `sample` is set, the first sample of the demo's
// sample file into slot 32) with the one refusal armed just before the load it is meant for;
// a failed load ends the program with status 1, as the demo does.
Outcome load_with_fault(Card card, DosCall call, uint32_t nth, bool sample) {
    TemporaryFolder folder;
    write_program_file(folder, demo_tune(), TUNE_OFFSET);
    if (sample) folder.write("NON.IFF", asset_bytes("NON.IFF"));
    RigConsole console;
    Machine machine(machine_config(card, folder.path(), console));
    Outcome outcome;
    const size_t host_files = host_open_files();
    const int status = machine.run([&](Pc& pc) {
        outcome.psp = pc.psp_segment();
        pc.dos_resize(outcome.psp, PROGRAM_PARAGRAPHS);
        auto sound = std::make_unique<SoundContext>(pc);
        SoundState& s = sound->state;
        EXPECT_EQ(sound_init(*sound, INIT_QUIET), device_of(card));
        if (!sample) machine.dos_faults().refuse(call, nth, DOS_ACCESS_DENIED);
        outcome.result = sound_load_module(*sound, TUNE_OFFSET);
        uint16_t handle = s.loader.module_handle;
        if (sample) {
            EXPECT_EQ(outcome.result, LOAD_OK);
            machine.dos_faults().refuse(call, nth, DOS_ACCESS_DENIED);
            outcome.result = sound_load_sample(*sound, 32, 0);
            handle = s.loader.sample_handle;
        }
        outcome.blocks = blocks_beyond_program(pc, outcome.psp);
        for (uint16_t flag : s.samples.allocated) outcome.flagged_samples += flag != 0;
        outcome.file_open = still_open(pc, handle);
        if (outcome.result != LOAD_OK) pc.dos_exit(1);
        outcome.played = play_and_shut_down(machine, pc, *sound);
        pc.dos_exit(0);
    });
    EXPECT_EQ(status, outcome.result == LOAD_OK ? 0 : 1);
    expect_nothing_held(machine, outcome.psp);
    EXPECT_EQ(host_open_files(), host_files) << "the host has no file of the run left open";
    return outcome;
}

struct FaultCase {
    const char* name;
    Card card;
    DosCall call;
    uint32_t nth;
    uint16_t result;
    size_t blocks;  // held by the load when it returned
    size_t flagged_samples;
    bool file_open;
};

void expect_outcome(const FaultCase& c, const Outcome& outcome) {
    SCOPED_TRACE(std::string(card_name(c.card)) + ", " + c.name);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.blocks, c.blocks);
    EXPECT_EQ(outcome.flagged_samples, c.flagged_samples);
    EXPECT_EQ(outcome.file_open, c.file_open);
    EXPECT_EQ(outcome.played, c.result == LOAD_OK);
}

// The tune on the Sound Blaster: one block for its six patterns (six reads of 1,024 bytes),
// one for each of its six samples (one read each); the header is read first. On the silent
// device only the pattern block. On the UltraSound 7,804 bytes go up in eight reads.
const FaultCase MODULE_FAULTS[] = {
    {"open", Card::SoundBlaster, DosCall::Open, 1, LOAD_FILE_ERROR, 0, 0, false},
    {"seek", Card::SoundBlaster, DosCall::Seek, 1, LOAD_FILE_ERROR, 0, 0, true},
    {"header read", Card::SoundBlaster, DosCall::Read, 1, LOAD_FILE_ERROR, 0, 0, true},
    {"first pattern read", Card::SoundBlaster, DosCall::Read, 2, LOAD_OK, 7, 6, false},
    {"last sample read", Card::SoundBlaster, DosCall::Read, 13, LOAD_OK, 7, 6, false},
    {"close", Card::SoundBlaster, DosCall::Close, 1, LOAD_FILE_ERROR, 7, 6, true},
    {"pattern block", Card::SoundBlaster, DosCall::Allocate, 1, LOAD_NO_MEMORY, 0, 0, true},
    {"open", Card::None, DosCall::Open, 1, LOAD_FILE_ERROR, 0, 0, false},
    {"seek", Card::None, DosCall::Seek, 1, LOAD_FILE_ERROR, 0, 0, true},
    {"header read", Card::None, DosCall::Read, 1, LOAD_FILE_ERROR, 0, 0, true},
    {"last pattern read", Card::None, DosCall::Read, 7, LOAD_OK, 1, 0, false},
    {"close", Card::None, DosCall::Close, 1, LOAD_FILE_ERROR, 1, 0, true},
    {"pattern block", Card::None, DosCall::Allocate, 1, LOAD_NO_MEMORY, 0, 0, true},
    {"open", Card::UltraSound, DosCall::Open, 1, LOAD_FILE_ERROR, 0, 0, false},
    {"seek", Card::UltraSound, DosCall::Seek, 1, LOAD_FILE_ERROR, 0, 0, true},
    {"header read", Card::UltraSound, DosCall::Read, 1, LOAD_FILE_ERROR, 0, 0, true},
    {"first upload read", Card::UltraSound, DosCall::Read, 2, LOAD_OK, 0, 0, false},
    {"last upload read", Card::UltraSound, DosCall::Read, 9, LOAD_OK, 0, 0, false},
    {"close", Card::UltraSound, DosCall::Close, 1, LOAD_FILE_ERROR, 0, 0, true},
};

TEST(LoadFaults, EachFileCallOfTheModuleLoaderFailingInTurn) {
    for (const FaultCase& c : MODULE_FAULTS)
        expect_outcome(c, load_with_fault(c.card, c.call, c.nth, false));
}

// Refusing the block of sample k (allocation k + 1): samples 1..k-1 keep their blocks, and
// sample k keeps its allocated flag with no block.
TEST(LoadFaults, DosRefusingEachSampleBlockInTurn) {
    for (uint32_t k = 1; k <= 6; ++k) {
        const std::string name = "block of sample " + std::to_string(k);
        const FaultCase c{
            name.c_str(), Card::SoundBlaster, DosCall::Allocate, k + 1, LOAD_NO_MEMORY, k, k, true};
        expect_outcome(c, load_with_fault(c.card, c.call, c.nth, false));
    }
}

// The first sample of the sample file, 1,900 bytes: on the Sound Blaster one block and one
// read; on the UltraSound two reads for the upload.
const FaultCase SAMPLE_FAULTS[] = {
    {"open", Card::SoundBlaster, DosCall::Open, 1, LOAD_FILE_ERROR, 7, 6, false},
    {"seek", Card::SoundBlaster, DosCall::Seek, 1, LOAD_FILE_ERROR, 7, 6, true},
    {"header read", Card::SoundBlaster, DosCall::Read, 1, LOAD_FILE_ERROR, 7, 6, true},
    {"data read", Card::SoundBlaster, DosCall::Read, 2, LOAD_OK, 8, 7, false},
    {"block", Card::SoundBlaster, DosCall::Allocate, 1, LOAD_NO_MEMORY, 7, 7, true},
    {"close", Card::SoundBlaster, DosCall::Close, 1, LOAD_FILE_ERROR, 8, 7, true},
    {"open", Card::UltraSound, DosCall::Open, 1, LOAD_FILE_ERROR, 0, 0, false},
    {"seek", Card::UltraSound, DosCall::Seek, 1, LOAD_FILE_ERROR, 0, 0, true},
    {"header read", Card::UltraSound, DosCall::Read, 1, LOAD_FILE_ERROR, 0, 0, true},
    {"last upload read", Card::UltraSound, DosCall::Read, 3, LOAD_OK, 0, 0, false},
    {"close", Card::UltraSound, DosCall::Close, 1, LOAD_FILE_ERROR, 0, 0, true},
};

TEST(LoadFaults, EachFileCallOfTheSampleLoaderFailingInTurn) {
    for (const FaultCase& c : SAMPLE_FAULTS)
        expect_outcome(c, load_with_fault(c.card, c.call, c.nth, true));
}

// 300,000 bytes of samples on a 256 KB card: refused before anything goes up, with the
// module's size already recorded as the next free card address.
TEST(LoadFaults, AnUltraSoundWithLessMemoryThanTheModule) {
    ModuleBuilder builder(4);
    builder.orders({0}).patterns(1);
    for (int k = 1; k <= 5; ++k) builder.sample(k, 30'000, 64);
    const std::vector<uint8_t> module = builder.build();
    TemporaryFolder folder;
    write_program_file(folder, module, TUNE_OFFSET);
    RigConsole console;
    Machine machine(machine_config(Card::UltraSound, folder.path(), console, 256));
    uint16_t result = 0, psp = 0;
    uint32_t free_address = 0, memory_top = 0;
    bool file_open = false;
    const int status = machine.run([&](Pc& pc) {
        psp = pc.psp_segment();
        SoundContext sound(pc);
        sound_init(sound, INIT_QUIET);
        result = sound_load_module(sound, TUNE_OFFSET);
        free_address = sound.state.gus_free_address;
        memory_top = sound.state.gus_memory_top;
        file_open = still_open(pc, sound.state.loader.module_handle);
        pc.dos_exit(1);
    });
    EXPECT_EQ(result, LOAD_NO_GUS_MEMORY);
    EXPECT_EQ(memory_top, 256u * 1024 - 1);
    EXPECT_EQ(free_address, module.size() - 1084);
    EXPECT_TRUE(file_open);
    EXPECT_EQ(machine.dos_faults().calls(DosCall::Read), 1u) << "only the header was read";
    EXPECT_EQ(status, 1);
    expect_nothing_held(machine, psp);
}

}  // namespace
