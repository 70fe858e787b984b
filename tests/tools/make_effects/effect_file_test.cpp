// The committed sample file and its index are what the tool makes, and the index finds each
// sample where the sound system's loader will look for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/effect_samples.h"
#include "tools/asset_file.h"
#include "tools/make_effects/sample_file.h"

namespace {

const std::filesystem::path ASSETS = std::filesystem::path(FENWALDO_SOURCE_DIR) / "assets";

// The casts to uint8_t matter where char is signed: a byte of 0x80 or more would otherwise be
// negative and spoil the word. Bytes 0x01 and 0x2C give 300.
uint16_t big_endian_word(const std::string& file, size_t at) {
    return uint16_t(uint8_t(file[at]) << 8 | uint8_t(file[at + 1]));
}

TEST(EffectFile, TheCommittedFilesAreWhatTheToolMakes) {
    // The sample file and the index are built from the same voices, so their offsets and lengths
    // are checked as a pair.
    const std::vector<EffectVoice> voices = synthesise_effects();
    const std::vector<uint8_t> file = build_sample_file(voices);
    EXPECT_EQ(read_text_file(ASSETS / "NON.IFF"), std::string(file.begin(), file.end()))
        << "run the regenerate-effects target";
    EXPECT_EQ(read_text_file(ASSETS / "effect_samples.h"), build_sample_index(voices))
        << "run the regenerate-effects target";
}

TEST(EffectFile, EachIndexEntryNamesAHeaderTheLoaderReads) {
    const std::string file = read_text_file(ASSETS / "NON.IFF");
    // Each sample is a 78-byte header followed by its data, so one of 100 bytes at offset 0 puts
    // the next at 178.
    size_t expected_offset = 0;
    for (const EffectSample& sample : EFFECT_SAMPLES) {
        SCOPED_TRACE(std::string(sample.name));
        ASSERT_EQ(sample.offset, expected_offset) << "samples follow one another";
        // This has to hold before the reads below, because indexing a string is not checked
        // against its size.
        ASSERT_LE(sample.offset + 78 + sample.length, file.size());
        EXPECT_EQ(file.substr(sample.offset, sample.name.size()), sample.name);
        EXPECT_EQ(big_endian_word(file, sample.offset + 52), sample.length);
        EXPECT_EQ(big_endian_word(file, sample.offset + 56), sample.loop_start);
        EXPECT_EQ(big_endian_word(file, sample.offset + 60), sample.loop_length);
        expected_offset = sample.offset + 78 + sample.length;
    }
    EXPECT_EQ(expected_offset, file.size()) << "nothing after the last sample";
    // Addresses are compared, so the lookup must return the table's own entry, and "boom" must
    // stay third in it.
    EXPECT_EQ(find_effect_sample("boom"), &EFFECT_SAMPLES[2]);
    EXPECT_EQ(find_effect_sample("nothing"), nullptr);
}

TEST(EffectFile, SamplesTheFileCannotDescribeAreRefused) {
    // In order: no name, a name of 32 characters, no data, 65,536 bytes where a 16-bit length ends
    // at 65,535, and a loop whose 4 and 7 add up to 11 in a sample of 10 bytes.
    const std::vector<EffectVoice> bad = {
        {"", {1, 2}},
        {std::string(32, 'x'), {1, 2}},
        {"empty", {}},
        {"long", std::vector<uint8_t>(65536)},
        {"loop", std::vector<uint8_t>(10), 4, 7},
    };
    for (const EffectVoice& voice : bad)
        EXPECT_THROW(build_sample_file({voice}), std::invalid_argument) << voice.name;
}

}  // namespace
