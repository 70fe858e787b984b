/*
 * Lays a NativeModule out as bytes: a zeroed header filled in by offset, then the cells, then the
 * sample data. The total length goes into the header last, when the buffer has reached its final
 * size.
 */
#include "tools/modconv/module_writer.h"

#include <algorithm>

#include "tools/modconv/byte_order.h"

namespace modconv {

std::vector<uint8_t> write_native_module(const NativeModule& m) {
    std::vector<uint8_t> out(MODULE_HEADER_SIZE, 0);
    std::copy(m.title.begin(), m.title.end(), out.begin());
    for (size_t k = 0; k < m.samples.size(); ++k) {
        const NativeSample& s = m.samples[k];
        // Sample records are numbered from 1, the vector from 0.
        const size_t r = sample_record_offset(k + 1);
        std::copy(s.name.begin(), s.name.end(), out.begin() + static_cast<std::ptrdiff_t>(r));
        put_be16(out, r + RECORD_LENGTH, s.length_words);
        out[r + RECORD_VOLUME] = s.volume;
        put_be16(out, r + RECORD_LOOP_START, s.loop_start_words);
        put_be16(out, r + RECORD_LOOP_LENGTH, s.loop_length_words);
    }
    out[SONG_LENGTH_OFFSET] = m.song_length;
    // Any channel count other than 8 gets the four-channel marker.
    out[CHANNEL_MARKER_OFFSET] = m.channel_count == 8 ? EIGHT_CHANNEL_MARKER : FOUR_CHANNEL_MARKER;
    std::copy(m.orders.begin(), m.orders.end(), out.begin() + ORDER_TABLE_OFFSET);

    for (const PatternCell& c : m.cells) {
        out.insert(out.end(), {c.instrument, c.note, c.command, c.parameter});
    }
    for (const NativeSample& s : m.samples) {
        // The record's word count decides how many bytes are written; missing data is filled with
        // zeros, so the following samples stay in place.
        const size_t length = size_t{s.length_words} * 2;
        const size_t stored = std::min(length, s.data.size());
        out.insert(out.end(), s.data.begin(), s.data.begin() + static_cast<std::ptrdiff_t>(stored));
        out.resize(out.size() + (length - stored), 0);
    }

    // Counts the header too.
    put_le32(out, TOTAL_LENGTH_OFFSET, static_cast<uint32_t>(out.size()));
    return out;
}

}  // namespace modconv
