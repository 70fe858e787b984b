// The layout of the sample file, which holds single samples that hosts play as sound effects.
// Each sample is a 78-byte header followed directly by its signed 8-bit bytes.
//
// The header holds the sample's name (zero padded), its length, loop start and loop length in
// bytes as 32-bit big-endian fields (loop length 0: plays once) and the rate it was made for;
// the rest is zero. The sound system's loader reads only the low words of the three 32-bit
// fields, so a sample plays at most 65,535 bytes.
//
// This header includes nothing of the project, so every layer may include it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t SAMPLE_FILE_HEADER_SIZE = 78;

// Offsets in the header.
constexpr size_t SAMPLE_FILE_NAME_SIZE = 32;    // at 0
constexpr size_t SAMPLE_FILE_LENGTH = 50;       // 32-bit big-endian
constexpr size_t SAMPLE_FILE_LOOP_START = 54;   // 32-bit big-endian
constexpr size_t SAMPLE_FILE_LOOP_LENGTH = 58;  // 32-bit big-endian
constexpr size_t SAMPLE_FILE_RATE = 62;         // 16-bit big-endian, in Hz

// Where the low word of a 32-bit big-endian field lies.
constexpr size_t low_word_of(size_t field) {
    return field + 2;
}
