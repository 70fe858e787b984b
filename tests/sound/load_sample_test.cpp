/*
 * Loads single samples from a sample file with sound_load_sample and checks where their data and
 * loop points end up. SampleFile builds the file in memory and records the offset of each header,
 * which the tests pass to the loader together with a slot number. On the Sound Blaster a sample
 * goes into its own DOS block and fills the samples tables. On the UltraSound it goes to the next
 * free card address, and gus_free_address carries the position from one load to the next. The
 * failure tests also fix which fields have already changed when an error is returned.
 */
#include "sound/core/load_sample.h"

#include <gtest/gtest.h>

#include <vector>

#include "sound/core/detection.h"
#include "tests/support/fake_gus_memory.h"
#include "tests/support/fake_pc.h"

namespace {

// Lengths and loop points are in bytes and go into the file as they are, unlike a module's word
// counts.
struct FileSample {
    uint16_t length;
    uint16_t loop_start = 0;
    uint16_t loop_length = 0;
};

// A recognisable byte for position i of sample `tag`.
uint8_t sample_byte(uint8_t tag, size_t i) {
    // A step of 7 makes neighbouring bytes differ, and the tag shifts the whole series, so a
    // misplaced or swapped sample shows up in a comparison.
    return uint8_t(i * 7 + tag);
}

// A sample file holding `samples` one after the other behind `lead` bytes of something else.
// Header bytes the loader does not read are 0xEE.
struct SampleFile {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> offsets;

    explicit SampleFile(const std::vector<FileSample>& samples, size_t lead = 0)
        : bytes(lead, 0x55) {
        uint8_t tag = 1;
        for (const FileSample& sample : samples) {
            // Taken before the header is appended, so the offset points at the header and not at
            // the sample data.
            offsets.push_back(uint32_t(bytes.size()));
            // The 0xEE filler would turn up as 0xEEEE in the tables if the loader read a field
            // from the wrong place.
            std::vector<uint8_t> header(78, 0xEE);
            // Header words are stored high byte first: 300 goes in as 0x01, 0x2C.
            auto put = [&](size_t at, uint16_t value) {
                header[at] = uint8_t(value >> 8);
                header[at + 1] = uint8_t(value);
            };
            put(52, sample.length);
            put(56, sample.loop_start);
            put(60, sample.loop_length);
            bytes.insert(bytes.end(), header.begin(), header.end());
            for (size_t i = 0; i < sample.length; ++i) bytes.push_back(sample_byte(tag, i));
            ++tag;
        }
    }
};

struct SampleLoader : ::testing::Test {
    FakePc pc;
    SoundContext sound{pc};
    SoundState& s = sound.state;

    // The loader takes its data from this file name, so a second install replaces the first file.
    void install(const SampleFile& file) { pc.files["NON.IFF"] = file.bytes; }
};

std::vector<uint8_t> expected_bytes(uint8_t tag, size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(sample_byte(tag, i));
    return bytes;
}

}  // namespace

TEST_F(SampleLoader, SoundBlasterSlotTables) {
    // The second sample gives only a length. Its loop fields stay 0, which means that it plays
    // once.
    SampleFile file({{300, 100, 150}, {40}});
    install(file);
    s.device_type = DEVICE_SB;
    ASSERT_EQ(sound_load_sample(sound, 32, file.offsets[0]), LOAD_OK);
    // Slot 63 is the last one in the tables.
    ASSERT_EQ(sound_load_sample(sound, 63, file.offsets[1]), LOAD_OK);

    EXPECT_EQ(s.samples.length[32], 300);
    EXPECT_EQ(s.samples.loop_start[32], 100);
    EXPECT_EQ(s.samples.loop_length[32], 150);
    EXPECT_EQ(s.samples.length[63], 40);
    EXPECT_EQ(s.samples.loop_length[63], 0);
    ASSERT_EQ(pc.allocated_segments.size(), 2u);
    EXPECT_EQ(s.samples.allocated[32], 1);
    EXPECT_EQ(s.samples.segment[32], pc.allocated_segments[0]);
    EXPECT_EQ(s.samples.allocated[63], 1);
    EXPECT_EQ(s.samples.segment[63], pc.allocated_segments[1]);
    // 300 / 16 + 1 = 19 paragraphs. The 1 subtracted on the left is the paragraph in front of each
    // block.
    EXPECT_EQ(pc.allocated_segments[1] - pc.allocated_segments[0] - 1, 300 / 16 + 1)
        << "length / 16 + 1 paragraphs";
    EXPECT_EQ(pc.block_bytes(s.samples.segment[32], 300), expected_bytes(1, 300));
    EXPECT_EQ(pc.block_bytes(s.samples.segment[63], 40), expected_bytes(2, 40));
    // For each sample one read of the 78-byte header and one of the data. The Sound Blaster path
    // does not split 300 bytes into pieces.
    EXPECT_EQ(pc.read_counts, (std::vector<uint16_t>{78, 300, 78, 40}));
    EXPECT_EQ(pc.open_file_count(), 0u);
}

TEST_F(SampleLoader, ASlotOfTheModuleIsReplaced) {
    SampleFile file({{64, 8, 32}});
    install(file);
    s.device_type = DEVICE_SB;
    s.samples.length[3] = 1000;
    // The header has no volume that the loader takes over, so a slot keeps the one it had, here
    // 40.
    s.samples.volume[3] = 40;
    ASSERT_EQ(sound_load_sample(sound, 3, file.offsets[0]), LOAD_OK);
    EXPECT_EQ(s.samples.length[3], 64);
    EXPECT_EQ(s.samples.loop_start[3], 8);
    EXPECT_EQ(s.samples.loop_length[3], 32);
    EXPECT_EQ(s.samples.volume[3], 40) << "the volume is not the loader's";
}

TEST_F(SampleLoader, LoopLengthZeroLeavesTheLoopStartAlone) {
    SampleFile file({{64, 20, 0}});
    install(file);
    s.device_type = DEVICE_SB;
    // Values left from an earlier sample, which show that the loop length is overwritten with 0
    // while the loop start is skipped.
    s.samples.loop_start[5] = 123;
    s.samples.loop_length[5] = 40;
    ASSERT_EQ(sound_load_sample(sound, 5, file.offsets[0]), LOAD_OK);
    EXPECT_EQ(s.samples.loop_length[5], 0);
    EXPECT_EQ(s.samples.loop_start[5], 123) << "not the header's 20";
}

TEST_F(SampleLoader, SoundBlasterEmptySampleTakesNoBlock) {
    SampleFile file({{0, 0, 0}});
    install(file);
    s.device_type = DEVICE_SB;
    ASSERT_EQ(sound_load_sample(sound, 40, file.offsets[0]), LOAD_OK);
    EXPECT_EQ(s.samples.length[40], 0);
    // With nothing to store no memory is requested, the slot stays unmarked and the file is still
    // closed.
    EXPECT_EQ(s.samples.allocated[40], 0);
    EXPECT_TRUE(pc.allocated_segments.empty());
    EXPECT_EQ(pc.open_file_count(), 0u);
}

TEST_F(SampleLoader, SoundBlasterRefusedBlock) {
    SampleFile file({FileSample{64}});
    install(file);
    s.device_type = DEVICE_SB;
    // A made-up old segment, which shows that a refused request does not overwrite it.
    s.samples.segment[33] = 0x1234;
    pc.fail_allocation_after = 0;
    EXPECT_EQ(sound_load_sample(sound, 33, file.offsets[0]), LOAD_NO_MEMORY);
    EXPECT_EQ(s.samples.allocated[33], 1) << "marked before the request";
    EXPECT_EQ(s.samples.segment[33], 0x1234);
    // The length is already the new one at this point, although no data was loaded for it.
    EXPECT_EQ(s.samples.length[33], 64);
    EXPECT_EQ(pc.open_file_count(), 1u) << "the file stays open";
}

TEST_F(SampleLoader, OffsetsBeyond64KSeekWithBothWords) {
    // The second header lies at 70,000 + 78 + 50 = 70,128. A seek with the low word alone would
    // land at 4,592, among the 0x55 filler bytes.
    SampleFile file({{50}, {30, 2, 10}}, 70'000);
    install(file);
    s.device_type = DEVICE_SB;
    ASSERT_EQ(sound_load_sample(sound, 34, file.offsets[1]), LOAD_OK);
    EXPECT_EQ(s.samples.length[34], 30);
    EXPECT_EQ(pc.block_bytes(s.samples.segment[34], 30), expected_bytes(2, 30));
}

TEST_F(SampleLoader, FileErrors) {
    enum Fault { MISSING, OPEN, SEEK, READ, CLOSE };
    for (uint8_t device : {uint8_t(DEVICE_SB), uint8_t(DEVICE_GUS)}) {
        for (Fault fault : {MISSING, OPEN, SEEK, READ, CLOSE}) {
            // Names the device and the fault in a failure message, since all ten combinations
            // share the same checks.
            SCOPED_TRACE(testing::Message() << "device " << int(device) << " fault " << fault);
            FakePc machine;
            SoundContext system(machine);
            system.state.device_type = device;
            set_gus_ports(system.state, 0x240);
            // Leaves plenty of card memory, so the UltraSound runs cannot fail for lack of room
            // before the fault is reached.
            system.state.gus_memory_top = 0xFFFFF;
            SampleFile file({FileSample{100}});
            if (fault != MISSING) machine.files["NON.IFF"] = file.bytes;
            machine.fail_open = fault == OPEN;
            machine.fail_seek = fault == SEEK;
            machine.fail_read = fault == READ;
            machine.fail_close = fault == CLOSE;
            EXPECT_EQ(sound_load_sample(system, 32, 0), LOAD_FILE_ERROR);
            // Only a failing close comes after the sample has been placed.
            const bool placed = device == DEVICE_SB ? system.state.samples.length[32] == 100
                                                    : system.state.gus_free_address == 100;
            EXPECT_EQ(placed, fault == CLOSE);
        }
    }
}

TEST_F(SampleLoader, NoDeviceToLoadFor) {
    install(SampleFile({FileSample{100}}));
    for (uint8_t device : {uint8_t(DEVICE_SILENT), uint8_t(DEVICE_NONE)}) {
        s.device_type = device;
        EXPECT_EQ(sound_load_sample(sound, 32, 0), LOAD_NO_DEVICE) << int(device);
    }
    EXPECT_TRUE(pc.read_counts.empty()) << "the file is not even opened";
    EXPECT_EQ(pc.open_file_count(), 0u);
    // The device is checked first, so the tables keep their old contents as well.
    EXPECT_EQ(s.samples.length[32], 0);
    EXPECT_TRUE(pc.allocated_segments.empty());
}

struct GusSampleLoader : SampleLoader {
    // The fake card has 1 MB, more than the memory top set below, so the limit under test is the
    // one in the state.
    FakeGusMemory card{pc, 0x240, 0x100000};

    GusSampleLoader() {
        s.device_type = DEVICE_GUS;
        set_gus_ports(s, 0x240);
        s.gus_memory_top = 0x3FFFF;
        // A start other than 0 shows that the loader adds to the free address and does not begin
        // again at the bottom of the card.
        s.gus_free_address = 5'000;  // where the module's upload ended
    }

    std::vector<uint8_t> card_bytes(uint32_t address, size_t count) {
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < count; ++i) bytes.push_back(card.at(address + uint32_t(i)));
        return bytes;
    }
};

TEST_F(GusSampleLoader, TwoSamplesLieBackToBack) {
    SampleFile file({{2'500, 400, 1'000}, {700}});
    install(file);
    ASSERT_EQ(sound_load_sample(sound, 32, file.offsets[0]), LOAD_OK);
    ASSERT_EQ(sound_load_sample(sound, 33, file.offsets[1]), LOAD_OK);

    EXPECT_EQ(s.gus_samples.start[32], 5'000u);
    EXPECT_EQ(s.gus_samples.loop_start[32], 5'400u) << "start plus loop start";
    // 5,000 + 400 + 1,000. The bytes after the loop are uploaded all the same, which is why the
    // next sample starts at 7,500 and not here.
    EXPECT_EQ(s.gus_samples.end[32], 6'400u) << "a looping sample ends at its loop end";
    EXPECT_EQ(s.samples.loop_length[32], 1'000);
    EXPECT_EQ(s.gus_samples.start[33], 7'500u) << "right after the first one's 2,500 bytes";
    EXPECT_EQ(s.gus_samples.loop_start[33], 7'500u);
    EXPECT_EQ(s.gus_samples.end[33], 8'200u);
    EXPECT_EQ(s.samples.loop_length[33], 0);
    EXPECT_EQ(s.gus_free_address, 8'200u);

    std::vector<uint8_t> first = expected_bytes(1, 2'500);
    // Byte 1,400 would be 73 from the file. The guard replaces it with 241, the value of byte 400.
    first[1'400] = first[400];  // the guard after the loop: a copy of its first byte
    EXPECT_EQ(card_bytes(5'000, 2'500), first);
    EXPECT_EQ(card_bytes(7'500, 700), expected_bytes(2, 700));
    // Untouched card memory reads 0xFF, so a stray guard byte for the second sample would show
    // here.
    EXPECT_EQ(card.at(8'200), 0xFF) << "nothing written past the second sample";
    // 2,500 bytes are read as 1,084 + 1,084 + 332, and 700 fit in a single piece.
    EXPECT_EQ(pc.read_counts, (std::vector<uint16_t>{78, 1084, 1084, 332, 78, 700}))
        << "staged through header_buffer in pieces of 1,084";
    EXPECT_EQ(s.samples.length[32], 0) << "the UltraSound path keeps card addresses instead";
    EXPECT_TRUE(pc.allocated_segments.empty());
    EXPECT_EQ(pc.open_file_count(), 0u);
}

TEST_F(GusSampleLoader, ALoopEndingWithTheDataGetsItsGuardByteAfterIt) {
    // The loop covers bytes 600 to 999, so the byte after it is already past the sample.
    SampleFile file({{1'000, 600, 400}, {10}});
    install(file);
    ASSERT_EQ(sound_load_sample(sound, 32, file.offsets[0]), LOAD_OK);
    ASSERT_EQ(sound_load_sample(sound, 33, file.offsets[1]), LOAD_OK);

    EXPECT_EQ(s.gus_samples.end[32], 6'000u);
    EXPECT_EQ(card.at(6'000), sample_byte(1, 600)) << "the loop's first byte";
    // The guard takes address 6,000, which moves the next sample up by one.
    EXPECT_EQ(s.gus_samples.start[33], 6'001u);
    EXPECT_EQ(card_bytes(6'001, 10), expected_bytes(2, 10));
    EXPECT_EQ(s.gus_free_address, 6'011u) << "no guard after a sample that plays once";
}

TEST_F(GusSampleLoader, ExactMultipleOfThePieceUploadsNoEmptyRest) {
    // 2,168 is exactly 2 * 1,084, so no third read of 0 bytes may follow.
    SampleFile file({FileSample{2'168}});
    install(file);
    ASSERT_EQ(sound_load_sample(sound, 40, 0), LOAD_OK);
    EXPECT_EQ(pc.read_counts, (std::vector<uint16_t>{78, 1084, 1084}));
    EXPECT_EQ(card_bytes(5'000, 2'168), expected_bytes(1, 2'168));
}

TEST_F(GusSampleLoader, TooLittleCardMemoryAdvancesTheAddressesFirst) {
    SampleFile file({{1'000, 100, 200}});
    install(file);
    s.gus_memory_top = 6'000;  // the sample would end exactly at the top
    // A marker value that must survive, because the loop fields are written after the memory
    // check.
    s.samples.loop_length[32] = 77;
    EXPECT_EQ(sound_load_sample(sound, 32, 0), LOAD_NO_GUS_MEMORY);
    EXPECT_EQ(s.gus_samples.start[32], 5'000u);
    EXPECT_EQ(s.gus_samples.loop_start[32], 5'000u) << "the loop is not applied yet";
    EXPECT_EQ(s.gus_samples.end[32], 6'000u);
    // A caller that tries again has to set the free address back itself, as the second half of
    // this test does.
    EXPECT_EQ(s.gus_free_address, 6'000u) << "advanced although nothing was uploaded";
    EXPECT_EQ(s.samples.loop_length[32], 77);
    EXPECT_EQ(pc.read_counts, (std::vector<uint16_t>{78}));
    EXPECT_EQ(pc.open_file_count(), 1u) << "the file stays open";

    s.gus_free_address = 5'000;
    // The sample's end at 6,000 must lie below the top, so 6,001 is the smallest value that
    // passes.
    s.gus_memory_top = 6'001;
    EXPECT_EQ(sound_load_sample(sound, 32, 0), LOAD_OK) << "one byte more is enough";
}

TEST_F(SampleLoader, SlotNumbersBeyondTheTablesWrapInsideThem) {
    SampleFile file({FileSample{64, 4, 8}});
    install(file);
    s.device_type = DEVICE_SB;
    // 64 + 35 = 99 wraps to slot 35 in the tables of 64 entries, so a slot number that is too
    // large replaces another slot's sample and reports no error.
    ASSERT_EQ(sound_load_sample(sound, 64 + 35, 0), LOAD_OK);
    EXPECT_EQ(s.samples.length[35], 64);
    EXPECT_EQ(s.samples.loop_length[35], 8);
}
