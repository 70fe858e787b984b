/*
 * Collects the parts of a module in members through chained setters and puts them together only in
 * `build`, which changes nothing, so a builder can be altered and built again. Setters may come in
 * any order except that `patterns` must make room before `cell` writes into it. The header is
 * filled at fixed offsets, then patterns and samples are appended, and the total length goes in
 * last because it depends on them.
 */
#include "tests/support/module_builder.h"

#include <stdexcept>

#include "tests/support/fake_pc.h"

// The marker is the channel count as an ASCII digit, '4' for 4 channels, which works up to 9.
ModuleBuilder::ModuleBuilder(int channels)
    : channels_(channels), marker_(uint8_t('0' + channels)) {}

ModuleBuilder& ModuleBuilder::orders(std::vector<uint8_t> order_list) {
    orders_ = std::move(order_list);
    return *this;
}

ModuleBuilder& ModuleBuilder::song_length(uint8_t length) {
    song_length_ = length;
    return *this;
}

ModuleBuilder& ModuleBuilder::patterns(int count) {
    size_t old_size = pattern_data_.size();
    pattern_data_.resize(size_t(count) * pattern_size());
    // Only the added part is filled, with `Cell{}` and not the zeros of `resize`. A smaller count
    // cuts patterns off the end.
    for (size_t at = old_size; at < pattern_data_.size(); at += CELL_SIZE) put_cell(at, Cell{});
    return *this;
}

void ModuleBuilder::put_cell(size_t at, Cell value) {
    pattern_data_[at] = value.instrument;
    pattern_data_[at + 1] = value.note;
    pattern_data_[at + 2] = value.command;
    pattern_data_[at + 3] = value.parameter;
}

ModuleBuilder& ModuleBuilder::cell(int pattern, int row, int channel, Cell value) {
    // Cells run channel by channel, then row by row: with 4 channels, row 2, channel 1 is cell 9
    // of its pattern.
    size_t at = size_t(pattern) * pattern_size() + size_t(row * channels_ + channel) * CELL_SIZE;
    if (at + CELL_SIZE > pattern_data_.size())
        throw std::out_of_range("cell outside the stored patterns");
    put_cell(at, value);
    return *this;
}

ModuleBuilder& ModuleBuilder::sample(int number, uint16_t length_words, uint8_t volume,
                                     uint16_t loop_start_words, uint16_t loop_length_words) {
    // A number above the last sample throws, and so does a negative one, which turns into a huge
    // index. The sample's data is left as it was.
    ModuleSample& s = samples_.at(size_t(number));
    s.length_words = length_words;
    s.volume = volume;
    s.loop_start_words = loop_start_words;
    s.loop_length_words = loop_length_words;
    return *this;
}

ModuleBuilder& ModuleBuilder::sample_data(int number, std::vector<uint8_t> bytes) {
    samples_.at(size_t(number)).data = std::move(bytes);
    return *this;
}

ModuleBuilder& ModuleBuilder::channel_marker(uint8_t marker) {
    marker_ = marker;
    return *this;
}

ModuleBuilder& ModuleBuilder::total_length(uint32_t length) {
    total_length_ = length;
    return *this;
}

std::vector<uint8_t> ModuleBuilder::sample_bytes(int number) const {
    const ModuleSample& s = samples_.at(size_t(number));
    std::vector<uint8_t> bytes(size_t(s.length_words) * 2);
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = k < s.data.size() ? s.data[k] : uint8_t(k + 16 * size_t(number));
    return bytes;
}

static void put_big_endian(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    out[at] = uint8_t(value >> 8);
    out[at + 1] = uint8_t(value);
}

std::vector<uint8_t> ModuleBuilder::build() const {
    std::vector<uint8_t> out(MODULE_HEADER_SIZE, 0);
    const std::string title = "test module";
    std::copy(title.begin(), title.end(), out.begin());
    for (int k = 1; k <= LAST_MODULE_SAMPLE; ++k) {
        const ModuleSample& s = samples_[size_t(k)];
        const size_t r = sample_record_offset(size_t(k));
        put_big_endian(out, r + RECORD_LENGTH, s.length_words);
        out[r + RECORD_VOLUME] = s.volume;
        put_big_endian(out, r + RECORD_LOOP_START, s.loop_start_words);
        put_big_endian(out, r + RECORD_LOOP_LENGTH, s.loop_length_words);
    }
    // An override counts even when it is 0, as the optional tells unset from zero.
    out[SONG_LENGTH_OFFSET] = song_length_ ? *song_length_ : uint8_t(orders_.size());
    out[CHANNEL_MARKER_OFFSET] = marker_;
    // Orders beyond the table are dropped here, though the default song length above has counted
    // them.
    for (size_t i = 0; i < orders_.size() && i < ORDER_TABLE_SIZE; ++i)
        out[ORDER_TABLE_OFFSET + i] = orders_[i];

    out.insert(out.end(), pattern_data_.begin(), pattern_data_.end());
    for (int k = 1; k <= LAST_MODULE_SAMPLE; ++k) {
        std::vector<uint8_t> bytes = sample_bytes(k);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    uint32_t length = total_length_ ? *total_length_ : uint32_t(out.size());
    // Lowest byte first, unlike the sample words: 0x1234 is stored as 34 12 00 00.
    for (size_t i = 0; i < 4; ++i) out[TOTAL_LENGTH_OFFSET + i] = uint8_t(length >> (8 * i));
    return out;
}

// Replaces a file already stored under `name`. The name must be in upper case, or `dos_open` will
// not find it.
uint32_t install_program_file(FakePc& pc, const std::vector<uint8_t>& module, size_t prefix,
                              const std::string& name) {
    std::vector<uint8_t> file(prefix, 0x90);
    file.insert(file.end(), module.begin(), module.end());
    pc.files[name] = std::move(file);
    return uint32_t(prefix);
}
