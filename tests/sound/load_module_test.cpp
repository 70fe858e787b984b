/*
 * Loads built modules through sound_load_module on a fake PC and checks the tables, the memory
 * blocks, the file reads and the error codes. The Loader fixture writes a module into the fake
 * program file, sets the device type and calls the loader with the module's offset. The device
 * decides where the data goes: DOS blocks for the Sound Blaster, patterns alone for the silent
 * device, card memory for the UltraSound. Several tests pin down what a failed load leaves behind,
 * such as filled tables, allocated blocks or an open file. Cases that need a fresh state build
 * their own FakePc and SoundContext, since a load changes both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sound/core/detection.h"
#include "sound/core/sound.h"
#include "tests/support/fake_gus_memory.h"
#include "tests/support/fake_pc.h"
#include "tests/support/module_builder.h"

namespace {

// Shaped like the presentation's tune: ten order positions, six patterns, six samples with
// 1,660 bytes of data, 8,888 bytes in all.
ModuleBuilder presentation_like() {
    ModuleBuilder module(4);
    // Pattern 5 is in the file but not in the order list, so the loader cannot take the pattern
    // count from the highest order entry.
    module.orders({0, 1, 2, 3, 4, 5, 1, 2, 3, 0}).patterns(6);
    // Lengths and loop points are given in words here, and the loader doubles them: sample 2
    // becomes 300 bytes with a loop from 20 over 280 bytes, which ends exactly with its data.
    module.sample(1, 200, 64).sample(2, 150, 48, 10, 140).sample(3, 100, 40);
    module.sample(5, 180, 64, 0, 180).sample(8, 100, 32).sample(12, 100, 20, 50, 1);
    // The two cells sit in the first row of the first pattern and in the last cell of the last, so
    // the comparison covers both ends of the pattern data.
    module.cell(0, 0, 0, {1, 24, 0x0C, 0x40}).cell(5, 63, 3, {12, 56, 0, 0});
    return module;
}

struct Loader : ::testing::Test {
    FakePc pc;
    SoundContext sound{pc};
    SoundState& s = sound.state;

    uint16_t load(const ModuleBuilder& module, uint8_t device) {
        uint32_t offset = install_program_file(pc, module.build());
        // The device type has to be set before the call, because the loader refuses to work
        // without a device.
        s.device_type = device;
        return sound_load_module(sound, offset);
    }
};

std::vector<uint8_t> pattern_bytes(const ModuleBuilder& module, size_t patterns) {
    std::vector<uint8_t> all = module.build();
    // Pattern data begins right after the 1,084-byte header.
    return {all.begin() + 1084, all.begin() + 1084 + long(patterns * module.pattern_size())};
}

}  // namespace

TEST_F(Loader, PresentationTuneOnTheSoundBlaster) {
    ModuleBuilder module = presentation_like();
    // 1,084 header bytes, 6 patterns of 1,024 and 1,660 sample bytes add up to 8,888.
    ASSERT_EQ(module.build().size(), 8888u);
    ASSERT_EQ(load(module, DEVICE_SB), LOAD_OK);

    EXPECT_EQ(s.loader.module_length, 8888u);
    // The size of the pattern data is what remains of the module: 8,888 - 1,084 - 1,660 = 6,144.
    EXPECT_EQ(s.pattern_data_size, 6144u);
    EXPECT_EQ(s.song_length, 10);
    EXPECT_EQ(s.order_table[6], 1);
    EXPECT_EQ(s.channel_count, 4);
    EXPECT_EQ(s.channel_count_x2, 8);
    EXPECT_EQ(s.row_pointer, 0u);
    EXPECT_EQ(s.samples.length[2], 300);
    EXPECT_EQ(s.samples.volume[2], 48);
    EXPECT_EQ(s.samples.loop_start[2], 20);
    EXPECT_EQ(s.samples.loop_length[2], 280);
    // A loop of one word, so 2 bytes after doubling.
    EXPECT_EQ(s.samples.loop_length[12], 2);

    EXPECT_EQ(pc.block_bytes(s.pattern_segment, 6144), pattern_bytes(module, 6));
    // One block for all the patterns and one for each of the six samples that have data.
    ASSERT_EQ(pc.allocated_segments.size(), 7u);
    // Slots with length 0 must stay unallocated, and this loop checks both kinds of slot.
    for (int k = 1; k <= 31; ++k) {
        bool present = s.samples.length[k] != 0;
        EXPECT_EQ(s.samples.allocated[k], present ? 1 : 0) << k;
        if (present) {
            EXPECT_EQ(pc.block_bytes(s.samples.segment[k], s.samples.length[k]),
                      module.sample_bytes(k))
                << k;
        }
    }
    EXPECT_EQ(pc.open_file_count(), 0u);
}

TEST_F(Loader, BlocksAreSizedInParagraphsWithOneToSpare) {
    ASSERT_EQ(load(presentation_like(), DEVICE_SB), LOAD_OK);
    // Segments are handed out back to back, each block preceded by one paragraph.
    const auto& seg = pc.allocated_segments;
    // The extra 1 taken off is the paragraph in front of each block. 6,144 / 16 + 1 = 385
    // paragraphs, so a size that divides evenly still gets a spare one.
    EXPECT_EQ(seg[1] - seg[0] - 1, 6144 / 16 + 1);
    EXPECT_EQ(seg[2] - seg[1] - 1, 400 / 16 + 1);
}

TEST_F(Loader, SilentDeviceLoadsThePatternsOnly) {
    ModuleBuilder module = presentation_like();
    ASSERT_EQ(load(module, DEVICE_SILENT), LOAD_OK);
    EXPECT_EQ(pc.allocated_segments.size(), 1u);
    EXPECT_EQ(pc.block_bytes(s.pattern_segment, 6144), pattern_bytes(module, 6));
    EXPECT_TRUE(std::all_of(s.samples.allocated.begin(), s.samples.allocated.end(),
                            [](uint16_t a) { return a == 0; }));
    EXPECT_EQ(s.samples.length[1], 400) << "the tables are filled all the same";
    EXPECT_EQ(pc.open_file_count(), 0u);
}

TEST_F(Loader, EightChannelsAndPatternDataBeyond64K) {
    ModuleBuilder module(8);
    // A pattern of 64 rows, 8 channels and 4 bytes a cell takes 2,048 bytes, and 40 of them no
    // longer fit in one 64K segment.
    module.orders({1, 0, 39}).patterns(40).sample(1, 3, 64);  // 81,920 bytes of patterns
    // The very last cell of the pattern data, which shows whether the copy beyond 64K reaches its
    // end.
    module.cell(39, 63, 7, {1, 47, 0x0F, 0x03});
    ASSERT_EQ(load(module, DEVICE_SB), LOAD_OK);
    EXPECT_EQ(s.channel_count, 8);
    EXPECT_EQ(s.channel_count_x2, 16);
    EXPECT_EQ(s.pattern_data_size, 81920u);
    // The song opens with order entry 1, so playing starts at 1 * 2,048.
    EXPECT_EQ(s.row_pointer, 2048u);
    EXPECT_EQ(pc.block_bytes(s.pattern_segment, 81920), pattern_bytes(module, 40));

    std::vector<uint16_t> expected = {1084};
    expected.insert(expected.end(), 80, 1024);
    // Sample 1 has 3 words, hence a single read of 6 bytes.
    expected.push_back(6);
    EXPECT_EQ(pc.read_counts, expected) << "80 pieces of 1,024 bytes, then the sample";
}

TEST_F(Loader, PatternDataIsReadInPiecesOf1024) {
    struct Case {
        uint32_t extra;  // pattern data beyond one pattern
        std::vector<uint16_t> reads;
    };
    // With 1,100 extra bytes there are 2,124 to read: 1,024, 1,024 and a rest of 76. With no extra
    // bytes there is no empty read at the end.
    for (const Case& c :
         {Case{0, {1084, 1024}}, Case{1, {1084, 1024, 1}}, Case{1100, {1084, 1024, 1024, 76}}}) {
        FakePc machine;
        SoundContext system(machine);
        ModuleBuilder module(4);
        module.patterns(1);
        std::vector<uint8_t> bytes = module.build();
        // The extra bytes go in behind the only pattern, so they count as pattern data.
        bytes.insert(bytes.begin() + 1084 + 1024, c.extra, 0);
        uint32_t length = uint32_t(bytes.size());
        // The total length stored at offset 1,080, low byte first, has to grow too, because the
        // loader derives the pattern size from it and not from the file.
        for (int i = 0; i < 4; ++i) bytes[1080 + size_t(i)] = uint8_t(length >> (8 * i));
        machine.files["FENWALDO.EXE"] = bytes;
        system.state.device_type = DEVICE_SILENT;
        EXPECT_EQ(sound_load_module(system, 0), LOAD_OK);
        EXPECT_EQ(machine.read_counts, c.reads) << c.extra;
    }
}

TEST_F(Loader, ChannelMarkerOtherThanFourOrEight) {
    ModuleBuilder module = presentation_like();
    module.channel_marker('6');
    EXPECT_EQ(load(module, DEVICE_SB), LOAD_BAD_FORMAT);
    EXPECT_TRUE(pc.allocated_segments.empty());
    // Sample tables and song length are filled before the channel marker is checked, so a refused
    // module still overwrites them.
    EXPECT_EQ(s.samples.length[1], 400) << "the work before the failure stays";
    EXPECT_EQ(s.song_length, 10);
    EXPECT_EQ(pc.open_file_count(), 1u) << "the file stays open";
}

TEST_F(Loader, ModulesTheReplayCannotPlayAreRefusedBeforeAnyMemory) {
    struct Case {
        const char* why;
        ModuleBuilder module;
    };
    // The fourth case leaves 1,000 bytes for a pattern of 1,024. In the fifth, 2,000 - 1,084 -
    // 1,200 is below zero, which as an unsigned number would look like a huge pattern size.
    std::vector<Case> cases = {
        {"song length 0", ModuleBuilder(4).orders({}).patterns(1)},
        {"song length 129", ModuleBuilder(4).orders({0}).song_length(129).patterns(1)},
        {"order names pattern 2 of 2", ModuleBuilder(4).orders({0, 1, 2}).patterns(2)},
        {"last pattern not whole",
         ModuleBuilder(4).orders({0}).patterns(1).total_length(1084 + 1000)},
        {"pattern size wraps",
         ModuleBuilder(4).orders({0}).patterns(1).sample(1, 600, 64).total_length(2000)},
        {"shorter than the header", ModuleBuilder(4).orders({0}).patterns(1).total_length(10)},
    };
    for (Case& c : cases) {
        FakePc machine;
        SoundContext system(machine);
        system.state.device_type = DEVICE_SB;
        uint32_t offset = install_program_file(machine, c.module.build());
        EXPECT_EQ(sound_load_module(system, offset), LOAD_BAD_FORMAT) << c.why;
        // The checks come before the first memory request, so a refused module has no blocks to
        // give back.
        EXPECT_TRUE(machine.allocated_segments.empty()) << c.why;
    }
}

TEST_F(Loader, UnusedOrderEntriesMayNameAnything) {
    ModuleBuilder module(4);
    // The song length of 3 makes 200 and 255 unused entries. They are copied into the order table
    // but not checked against the two patterns.
    module.orders({0, 1, 0, 200, 255}).song_length(3).patterns(2);
    EXPECT_EQ(load(module, DEVICE_SB), LOAD_OK);
    EXPECT_EQ(s.order_table[3], 200);
}

TEST_F(Loader, FileErrors) {
    enum Fault { MISSING, OPEN, SEEK, READ, CLOSE };
    for (Fault fault : {MISSING, OPEN, SEEK, READ, CLOSE}) {
        FakePc machine;
        SoundContext system(machine);
        system.state.device_type = DEVICE_SB;
        uint32_t offset = install_program_file(machine, presentation_like().build());
        // The program file disappears after the module was installed, so opening it fails without
        // the fake's fail_open switch.
        if (fault == MISSING) machine.files.clear();
        machine.fail_open = fault == OPEN;
        machine.fail_seek = fault == SEEK;
        machine.fail_read = fault == READ;
        machine.fail_close = fault == CLOSE;
        EXPECT_EQ(sound_load_module(system, offset), LOAD_FILE_ERROR) << fault;
        // Only a failing close comes after the memory requests, whose blocks then stay.
        EXPECT_EQ(machine.allocated_segments.size(), fault == CLOSE ? 7u : 0u) << fault;
    }
}

TEST_F(Loader, HeaderReadIsNotCheckedForLength) {
    // A file that ends inside the header: whatever was read is taken as the header.
    std::vector<uint8_t> bytes = ModuleBuilder(4).orders({0}).patterns(1).build();
    // The file now ends before the order table and the total length, yet the short read itself is
    // not reported as a file error.
    bytes.resize(952);
    pc.files["FENWALDO.EXE"] = bytes;
    s.device_type = DEVICE_SB;
    EXPECT_EQ(sound_load_module(sound, 0), LOAD_BAD_FORMAT) << "no order table, no total length";
    EXPECT_EQ(s.channel_count, 4);
}

TEST_F(Loader, RefusedMemory) {
    ModuleBuilder module = presentation_like();
    // No request is granted, so the very first one, for the patterns, fails before any sample slot
    // is marked.
    pc.fail_allocation_after = 0;
    EXPECT_EQ(load(module, DEVICE_SB), LOAD_NO_MEMORY);
    EXPECT_TRUE(std::all_of(s.samples.allocated.begin(), s.samples.allocated.end(),
                            [](uint16_t a) { return a == 0; }));

    FakePc machine;
    SoundContext system(machine);
    machine.fail_allocation_after = 2;  // patterns and sample 1, then DOS refuses sample 2
    system.state.device_type = DEVICE_SB;
    EXPECT_EQ(sound_load_module(system, install_program_file(machine, module.build())),
              LOAD_NO_MEMORY);
    const SoundState& t = system.state;
    EXPECT_EQ(t.samples.allocated[1], 1);
    EXPECT_EQ(t.samples.segment[1], machine.allocated_segments[1]);
    // The flag is set before DOS is asked, so after a refusal allocated = 1 does not prove that
    // the segment is valid.
    EXPECT_EQ(t.samples.allocated[2], 1) << "marked before the request";
    EXPECT_EQ(t.samples.segment[2], 0) << "keeps its old segment";
    EXPECT_EQ(t.samples.allocated[3], 0);
    EXPECT_EQ(machine.open_file_count(), 1u);
}

TEST_F(Loader, WordCountsAbove32767WrapWhenDoubled) {
    ModuleBuilder module(4);
    // 0x8001 words doubled are 0x10002, of which 16 bits keep 2.
    module.orders({0}).patterns(1).sample(1, 0x8001, 64);
    load(module, DEVICE_SILENT);
    EXPECT_EQ(s.samples.length[1], 2);
}

TEST_F(Loader, BeforeInitNothingIsTouched) {
    install_program_file(pc, presentation_like().build());
    // Called directly and not through load(), which would set a device type. The error comes
    // before the file is opened.
    EXPECT_EQ(sound_load_module(sound, 300), LOAD_NO_DEVICE);
    EXPECT_TRUE(pc.read_counts.empty());
    EXPECT_EQ(pc.open_file_count(), 0u);
    EXPECT_EQ(s.loader.module_length, 0u);
    EXPECT_EQ(s.samples.length[1], 0);
}

TEST_F(Loader, NoMusicLoadsNothing) {
    for (uint8_t device : {uint8_t(DEVICE_SB), uint8_t(DEVICE_SILENT), uint8_t(DEVICE_GUS)}) {
        FakePc machine;
        SoundContext system(machine);
        // With music off the loader reports success without looking for the file, so the host can
        // call it either way.
        system.state.music_enabled = 0;
        system.state.device_type = device;
        set_gus_ports(system.state, 0x240);
        EXPECT_EQ(sound_load_module(system, 300), LOAD_OK) << "no file exists at all";
        EXPECT_TRUE(machine.read_counts.empty());
        EXPECT_EQ(system.state.song_length, 0);
        // On the UltraSound the voices are still stopped by a full reset.
        bool reset =
            std::any_of(machine.accesses.begin(), machine.accesses.end(),
                        [](const PortAccess& a) { return a.port == 0x343 && a.value == 0x4C; });
        EXPECT_EQ(reset, device == DEVICE_GUS) << int(device);
    }
}

TEST_F(Loader, UltrasoundPathUploadsAndAddressesTheSamples) {
    ModuleBuilder module(4);
    module.orders({1, 0}).patterns(2);
    module.sample(1, 500, 64);           // 1,000 bytes, no loop
    // The loop ends at byte 300 of 600, so its guard byte overwrites data that is never played,
    // and the sample takes no extra room.
    module.sample(3, 300, 64, 100, 50);  // 600 bytes, loop 200..300
    module.sample(4, 50, 64, 25, 25);    // 100 bytes, loop 50..100: it ends with the data
    set_gus_ports(s, 0x240);
    // The top is the last address of the 0x40000-byte card, not its size.
    s.gus_memory_top = 0x3FFFF;
    FakeGusMemory card(pc, 0x240, 0x40000);
    ASSERT_EQ(load(module, DEVICE_GUS), LOAD_OK);

    std::vector<uint8_t> all = module.build();
    const uint32_t data = uint32_t(all.size() - 1084);  // 2,048 + 1,700
    // Two patterns and the samples fill addresses 0 to 3,747. Sample 4's guard goes to 3,748,
    // which leaves 3,749 as the next free address.
    EXPECT_EQ(s.gus_free_address, data + 1) << "and the guard byte after sample 4";
    // Sample 4 lies one byte later than the data before it: the guard of sample 4's loop
    // comes after its last byte. The guard of sample 3 takes the byte after its loop.
    std::vector<uint8_t> expected(all.begin() + 1084, all.end());
    // The byte just after sample 3's loop, 3,048 + 300, becomes a copy of the loop's first byte at
    // 3,048 + 200.
    expected[3348 - 0] = expected[3248];
    // Sample 4's guard lands at 3,748 and copies the loop's first byte from 3,698.
    expected.push_back(expected[3648 + 50]);
    for (uint32_t a = 0; a < data + 1; ++a) ASSERT_EQ(card.at(a), expected[a]) << a;
    // The first read is the header. The 2,048 pattern bytes follow as 1,084 + 964, and each sample
    // begins a new read.
    EXPECT_EQ(pc.read_counts, (std::vector<uint16_t>{1084, 1084, 964, 1000, 600, 100}))
        << "the patterns, then each sample, in pieces of at most 1,084";
    EXPECT_TRUE(pc.allocated_segments.empty());

    EXPECT_EQ(s.row_pointer, 1024u);
    EXPECT_EQ(s.gus_samples.start[1], 2048u);
    EXPECT_EQ(s.gus_samples.end[1], 3048u) << "no loop: ends at its own length";
    // An empty slot gets the current address and takes no space, so samples 2 and 3 share a start.
    EXPECT_EQ(s.gus_samples.start[2], 3048u);
    EXPECT_EQ(s.gus_samples.start[3], 3048u);
    EXPECT_EQ(s.samples.length[3], 300) << "the playable end";
    EXPECT_EQ(s.gus_samples.end[3], 3348u);
    EXPECT_EQ(s.gus_samples.loop_start[3], 3248u);
    // 3,048 + 600. Using the shortened length of 300 would place sample 4 inside sample 3's data.
    EXPECT_EQ(s.gus_samples.start[4], 3648u) << "from the true length of sample 3";
    EXPECT_EQ(s.gus_samples.loop_start[4], 3698u);
    EXPECT_EQ(s.gus_samples.end[4], 3748u);
    EXPECT_EQ(s.gus_samples.start[5], 3749u) << "past sample 4's guard byte";
    EXPECT_EQ(pc.open_file_count(), 0u);
}

TEST_F(Loader, UltrasoundTooSmall) {
    ModuleBuilder module = presentation_like();
    set_gus_ports(s, 0x240);
    // One byte short of the 7,804 bytes after the header and the guard bytes after the loops
    // of samples 2 and 5, which end with their data.
    s.gus_memory_top = 7805;
    EXPECT_EQ(load(module, DEVICE_GUS), LOAD_NO_GUS_MEMORY);
    // 7,804 data bytes and 2 guard bytes. Sample 12's loop ends inside its data, so its guard adds
    // nothing.
    EXPECT_EQ(s.gus_free_address, 7806u);
    EXPECT_EQ(pc.read_counts.size(), 1u) << "nothing read after the header";

    FakePc machine;
    SoundContext system(machine);
    set_gus_ports(system.state, 0x240);
    // The free address may equal the top here, so 7,806 is the smallest value that passes.
    system.state.gus_memory_top = 7806;
    system.state.device_type = DEVICE_GUS;
    EXPECT_EQ(sound_load_module(system, install_program_file(machine, module.build())), LOAD_OK);
}
