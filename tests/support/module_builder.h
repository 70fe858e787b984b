// Builds small modules in the system's own format (format/module_layout.h) for tests: the
// header (sample records, song length, channel marker, order table, total length), the
// patterns and the sample bytes. Every field can be set or spoiled on purpose.
//
//   auto module = ModuleBuilder(4).orders({0, 1}).patterns(2)
//                     .sample(1, 100, 64).cell(0, 0, 0, {1, 47, 0x0C, 0x20}).build();
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/module_layout.h"

class FakePc;

// A cell as the tests write it: its bytes as they stand, an instrument above 31 included.
using Cell = PatternCell;

struct ModuleSample {
    uint16_t length_words = 0;
    uint8_t volume = 0;
    uint16_t loop_start_words = 0;
    uint16_t loop_length_words = 0;
    std::vector<uint8_t> data;  // empty: bytes k + 16 * number (mod 256), easy to recognise
};

class ModuleBuilder {
  public:
    explicit ModuleBuilder(int channels = 4);

    // The order table; the song length becomes its size unless song_length() overrides it.
    ModuleBuilder& orders(std::vector<uint8_t> order_list);
    ModuleBuilder& song_length(uint8_t length);
    // Stores `count` patterns of empty cells (existing cells are kept).
    ModuleBuilder& patterns(int count);
    ModuleBuilder& cell(int pattern, int row, int channel, Cell value);
    ModuleBuilder& sample(int number, uint16_t length_words, uint8_t volume,
                          uint16_t loop_start_words = 0, uint16_t loop_length_words = 0);
    ModuleBuilder& sample_data(int number, std::vector<uint8_t> bytes);
    // Spoilers: the channel marker byte and the total length (default: the true size).
    ModuleBuilder& channel_marker(uint8_t marker);
    ModuleBuilder& total_length(uint32_t length);

    int channels() const { return channels_; }
    size_t pattern_size() const { return size_t(channels_) * CELL_SIZE * ROWS_PER_PATTERN; }
    // The bytes that sample `number` carries in the built module.
    std::vector<uint8_t> sample_bytes(int number) const;

    std::vector<uint8_t> build() const;

  private:
    void put_cell(size_t at, Cell value);

    int channels_;
    uint8_t marker_;
    std::vector<uint8_t> orders_{0};
    std::optional<uint8_t> song_length_;
    std::optional<uint32_t> total_length_;
    std::vector<uint8_t> pattern_data_;
    std::array<ModuleSample, LAST_MODULE_SAMPLE + 1> samples_{};  // entry 0 unused
};

// Puts `module` into the fake's file `name` after `prefix` bytes of program; returns the
// module's offset in the file.
uint32_t install_program_file(FakePc& pc, const std::vector<uint8_t>& module, size_t prefix = 300,
                              const std::string& name = "FENWALDO.EXE");
