#include "tools/modconv/module_writer.h"

#include <algorithm>

#include "tools/modconv/byte_order.h"

namespace modconv {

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

    put_le32(out, NATIVE_LENGTH_OFFSET, static_cast<uint32_t>(out.size()));
    return out;
}

}  // namespace modconv
