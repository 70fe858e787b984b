#include "tools/modconv/module_writer.h"

#include <algorithm>

namespace modconv {

namespace {

void put_be16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value);
}

}  // namespace

std::vector<uint8_t> write_native_module(const NativeModule& m) {
    std::vector<uint8_t> out(NATIVE_HEADER_SIZE, 0);
    std::copy(m.title.begin(), m.title.end(), out.begin());
    for (size_t k = 0; k < m.samples.size(); ++k) {
        const NativeSample& s = m.samples[k];
        const size_t r = 20 + 30 * k;
        std::copy(s.name.begin(), s.name.end(), out.begin() + static_cast<std::ptrdiff_t>(r));
        put_be16(out, r + 22, s.length_words);
        out[r + 25] = s.volume;
        put_be16(out, r + 26, s.loop_start_words);
        put_be16(out, r + 28, s.loop_length_words);
    }
    out[950] = m.song_length;
    out[NATIVE_MARKER_OFFSET] = m.channel_count == 8 ? '8' : '4';
    std::copy(m.orders.begin(), m.orders.end(), out.begin() + 952);

    for (const PatternCell& c : m.cells) {
        out.insert(out.end(), {c.instrument, c.note, c.command, c.parameter});
    }
    for (const NativeSample& s : m.samples) {
        const size_t length = size_t{s.length_words} * 2;
        const size_t stored = std::min(length, s.data.size());
        out.insert(out.end(), s.data.begin(), s.data.begin() + static_cast<std::ptrdiff_t>(stored));
        out.resize(out.size() + (length - stored), 0);
    }

    const auto total = static_cast<uint32_t>(out.size());
    for (size_t i = 0; i < 4; ++i)
        out[NATIVE_LENGTH_OFFSET + i] = static_cast<uint8_t>(total >> (8 * i));
    return out;
}

}  // namespace modconv
