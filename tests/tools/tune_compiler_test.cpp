/*
 * Checks the module bytes that compile_tune makes from a text listing, and those of the finished
 * tune.mod asset. Two tests compile the same small listing and read header fields, sample records
 * and cells back at fixed offsets through cell and word_be. Another feeds in faulty listings and
 * expects an exception that names the line. The last test walks the asset's order list, sample
 * records and cells, and compares its sizes and the effects it uses with fixed expectations.
 */
#include "tools/tune_compiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

const std::filesystem::path ASSETS = std::filesystem::path(FENWALDO_SOURCE_DIR) / "assets";

// The four bytes of a cell in their stored order. Note 0xFF means no note, and a tone slide has
// its target in the command byte as 20 plus the note index. The defaulted comparison lets a test
// compare whole cells.
struct CellBytes {
    uint8_t instrument, note, command, parameter;
    friend bool operator==(CellBytes, CellBytes) = default;
};

// Patterns follow a 1084-byte header, with 64 rows of four 4-byte cells, 1024 bytes each. Pattern
// 1, row 63, channel 3 is at 1084 + 1024 + 1008 + 12 = 3128. The indexing is unchecked, so the
// arguments must lie inside the module.
CellBytes cell(const Bytes& module, int pattern, int row, int channel) {
    size_t at = 1084 + size_t(pattern) * 1024 + size_t(row) * 16 + size_t(channel) * 4;
    return {module[at], module[at + 1], module[at + 2], module[at + 3]};
}

int word_be(const Bytes& module, size_t at) {
    return module[at] << 8 | module[at + 1];
}

// Sample 2 and most rows are left out on purpose, so the tests can check that the gaps come out as
// empty records and empty cells.
const char* const LISTING = R"(
# two samples, two patterns
title tiny
sample 1 bass volume 48
sample 3 lead volume 40
order 1 0 1
pattern 0
00 | A-2 01 F7D | C-4 03 037 | --- .. ... |
05 | C-3 .. A02 | D#4 .. ~C-5:03 | | --- .. ~:00
pattern 1
63 | --- .. ... | G#4 03 E40 | | --- .. 10F   # a comment after a row
)";

TEST(TuneCompiler, LaysOutHeaderPatternsAndSamples) {
    Bytes module = compile_tune(LISTING, synthesise_voices());
    const size_t bass = 106, lead = 106;
    // The fixed offsets read below rely on this size, so a mismatch ends the test.
    ASSERT_EQ(module.size(), 1084 + 2 * 1024 + bass + lead);
    EXPECT_EQ(std::string(module.begin(), module.begin() + 4), "tiny");
    EXPECT_EQ(module[950], 3) << "song length";
    EXPECT_EQ(module[951], '4');
    // The song length is 3, so the fourth entry is unused and must be zero.
    EXPECT_EQ((std::vector<int>{module[952], module[953], module[954], module[955]}),
              (std::vector<int>{1, 0, 1, 0}));
    // The total size is stored low byte first, unlike the words of the sample records. The top
    // byte is widened before its shift so that it cannot run into the sign bit of an int.
    uint32_t total =
        module[1080] | module[1081] << 8 | module[1082] << 16 | uint32_t(module[1083]) << 24;
    EXPECT_EQ(total, module.size());
    // Sample records: length and loop in words, big-endian; sample 2 is left empty.
    EXPECT_EQ(word_be(module, 20 + 22), 53);
    EXPECT_EQ(module[20 + 25], 48);
    EXPECT_EQ(word_be(module, 20 + 28), 53) << "the whole sample loops";
    // Sample records are 30 bytes each from offset 20, so sample 2 starts at 50 and sample 3 at
    // 80.
    EXPECT_EQ(word_be(module, 50 + 22), 0);
    EXPECT_EQ(word_be(module, 80 + 22), 53);
    EXPECT_EQ(module[80 + 25], 40);
}

// An index is 47 minus the semitones above the sample's base note. A-2 is 6 above the bass's D#2,
// giving 41; C-4 is 3 below the lead's D#4, giving 50.
TEST(TuneCompiler, NotesAreIndexesFromEachSamplesBaseNote) {
    Bytes module = compile_tune(LISTING, synthesise_voices());
    // The bass sounds D#2 at index 47, the lead D#4; a higher note is a lower index.
    EXPECT_EQ(cell(module, 0, 0, 0), (CellBytes{1, 41, 0x0F, 0x7D}));
    EXPECT_EQ(cell(module, 0, 0, 1), (CellBytes{3, 50, 0x00, 0x37}));
    // The row names no instrument, yet 38 = 47 - 9 counts from the bass: the base note comes from
    // the sample last named in this channel.
    EXPECT_EQ(cell(module, 0, 5, 0), (CellBytes{0, 38, 0x0A, 0x02}));
    EXPECT_EQ(cell(module, 0, 5, 1), (CellBytes{0, 47, 20 + 38, 0x03})) << "slide to C-5";
    EXPECT_EQ(cell(module, 0, 5, 3), (CellBytes{0, 0xFF, 255, 0x00})) << "slide on";
    EXPECT_EQ(cell(module, 0, 1, 0), (CellBytes{0, 0xFF, 0, 0})) << "rows not listed are empty";
    EXPECT_EQ(cell(module, 1, 63, 1), (CellBytes{3, 42, 0x0E, 0x40}));
    EXPECT_EQ(cell(module, 1, 63, 3), (CellBytes{0, 0xFF, 0x01, 0x0F}));
}

// The cases cover bad note names, notes out of reach, an undeclared order of patterns, an unknown
// voice, a missing channel, row 64 and a short effect. D-5 is 35 semitones above the bass's D#2,
// hence index 47 - 35 = 12.
TEST(TuneCompiler, MalformedListingsNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"pattern 0\n00 | Q-4 01 ... | | |\n", "line 2"},
        {"sample 1 bass volume 48\npattern 0\n00 | C-9 01 ... | | |\n", "line 3"},
        // Index 12: the UltraSound's table is no semitone series there.
        {"sample 1 bass volume 48\npattern 0\n00 | D-5 01 ... | | |\n", "line 3"},
        {"sample 1 bass volume 48\npattern 1\n", "line 2"},
        {"sample 1 tuba volume 48\n", "line 1"},
        {"sample 1 bass volume 48\npattern 0\n00 | C-3 01 ... | |\n", "line 3"},
        {"sample 1 bass volume 48\npattern 0\n64 | C-3 01 ... | | |\n", "line 3"},
        {"sample 1 bass volume 48\npattern 0\n00 | C-3 01 A0 | | |\n", "line 3"},
    };
    for (const auto& [listing, where] : cases) {
        try {
            // The order line goes last so that it does not shift the number of the faulty line.
            compile_tune(std::string(listing) + "order 0\n", synthesise_voices());
            ADD_FAILURE() << "accepted: " << listing;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(where), std::string::npos) << error.what();
        }
    }
}

// The presentation's tune has the shape the program expects of it.
TEST(Tune, IsShapedLikeThePresentationsModule) {
    Bytes module = read_file(ASSETS / "tune.mod");
    ASSERT_EQ(module.size(), 8888u);
    EXPECT_EQ(module[951], '4');
    const int song_length = module[950];
    EXPECT_EQ(song_length, 10);
    int patterns = 0;
    // The pattern count is taken from the highest number in the order list plus one, since
    // numbering starts at 0.
    for (int i = 0; i < song_length; ++i)
        patterns = std::max(patterns, module[952 + size_t(i)] + 1);
    EXPECT_EQ(patterns, 6);
    int samples = 0, sample_bytes = 0;
    for (int k = 1; k <= 31; ++k) {
        int bytes = 2 * word_be(module, 20 + 30 * size_t(k - 1) + 22);
        samples += bytes != 0;
        sample_bytes += bytes;
    }
    EXPECT_EQ(samples, 6);
    EXPECT_EQ(sample_bytes, 1660);
    // Header, patterns and samples must add up to the file size, 1084 + 6144 + 1660, with no bytes
    // left over.
    EXPECT_EQ(1084 + patterns * 1024 + sample_bytes, 8888);

    std::set<std::string> effects;
    for (int p = 0; p < patterns; ++p) {
        for (int row = 0; row < 64; ++row) {
            for (int channel = 0; channel < 4; ++channel) {
                CellBytes c = cell(module, p, row, channel);
                if (c.note != 0xFF) {
                    EXPECT_GE(c.note, 24);
                    EXPECT_LE(c.note, 56);
                }
                // Command 0 with parameter 0 is a cell without an effect, so only a nonzero
                // parameter counts as an arpeggio.
                if (c.command == 0 && c.parameter) effects.insert("arpeggio");
                if (c.command == 4) effects.insert("vibrato");
                if (c.command == 0x0A) effects.insert("volume slide");
                if (c.command >= 20) effects.insert("tone portamento");
                if (c.command == 0x0F) effects.insert("speed or tempo");
                // Both commands go under one name that the expected set lacks, so a single one of
                // them fails the comparison.
                if (c.command == 0x0B || c.command == 0x0D) effects.insert("jump");
            }
        }
    }
    EXPECT_EQ(effects, (std::set<std::string>{"arpeggio", "vibrato", "volume slide",
                                              "tone portamento", "speed or tempo"}))
        << "and no jumps or breaks, so the song passes order positions 2, 4 and 6 in turn";
}

}  // namespace
