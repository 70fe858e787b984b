// The layout of a module file in the system's own format, shared by everything that reads or
// writes one: the sound system's loader and replay, the converter and the test builders.
//
// The format keeps the classic 31-sample tracker layout with two bytes given meanings of their
// own: the byte at 951 carries the channel count, and the four bytes at 1080 carry the
// module's total length in place of a format tag. After the 1,084-byte header come the
// patterns, pattern 0 first, and then the samples 1..31 in order, each exactly its length.
//
// This header includes nothing of the project, so every layer may include it.
#pragma once

#include <cstddef>
#include <cstdint>

// The header, all offsets in bytes from the start of the module.
constexpr size_t MODULE_TITLE_SIZE = 20;      // free text, not used
constexpr size_t SAMPLE_RECORDS_OFFSET = 20;  // records of samples 1..31
constexpr size_t SAMPLE_RECORD_SIZE = 30;
constexpr size_t SONG_LENGTH_OFFSET = 950;     // order positions in use, 1..128
constexpr size_t CHANNEL_MARKER_OFFSET = 951;  // '4' or '8'
constexpr size_t ORDER_TABLE_OFFSET = 952;     // a pattern number per order position
constexpr size_t ORDER_TABLE_SIZE = 128;
constexpr size_t TOTAL_LENGTH_OFFSET = 1080;   // whole module in bytes, 32-bit little-endian
constexpr uint16_t MODULE_HEADER_SIZE = 1084;  // the pattern data starts here

constexpr uint8_t FOUR_CHANNEL_MARKER = '4';
constexpr uint8_t EIGHT_CHANNEL_MARKER = '8';

// A sample record: word counts big-endian; a loop length of 0 marks a sample without loop.
constexpr size_t RECORD_NAME_SIZE = 22;     // free text, not used
constexpr size_t RECORD_LENGTH = 22;        // sample length in 16-bit words
constexpr size_t RECORD_FINETUNE = 24;      // not used
constexpr size_t RECORD_VOLUME = 25;        // default volume 0..64
constexpr size_t RECORD_LOOP_START = 26;    // in words
constexpr size_t RECORD_LOOP_LENGTH = 28;   // in words
constexpr uint8_t LAST_MODULE_SAMPLE = 31;  // samples are numbered 1..31

// Where the record of sample `number` (1..31) starts in the header.
constexpr size_t sample_record_offset(size_t number) {
    return SAMPLE_RECORDS_OFFSET + SAMPLE_RECORD_SIZE * (number - 1);
}

static_assert(sample_record_offset(LAST_MODULE_SAMPLE + 1) == SONG_LENGTH_OFFSET);
static_assert(ORDER_TABLE_OFFSET + ORDER_TABLE_SIZE == TOTAL_LENGTH_OFFSET);
static_assert(TOTAL_LENGTH_OFFSET + 4 == MODULE_HEADER_SIZE);

// The patterns: 64 rows each, a row one cell per channel, channel 0 first.
constexpr uint32_t CELL_SIZE = 4;
constexpr uint32_t ROWS_PER_PATTERN = 64;
constexpr uint8_t NO_NOTE = 0xFF;

// One channel's entry in a pattern row, in the order of its four bytes.
struct PatternCell {
    uint8_t instrument = 0;  // 1..31; 0 keeps the channel's instrument
    uint8_t note = NO_NOTE;  // note index, or NO_NOTE
    uint8_t command = 0;
    uint8_t parameter = 0;
    friend bool operator==(const PatternCell&, const PatternCell&) = default;
};

static_assert(sizeof(PatternCell) == CELL_SIZE);
