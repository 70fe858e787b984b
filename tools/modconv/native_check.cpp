/*
 * Validates a module image and then unpacks it. All checks come first, filling the header fields
 * and sample records on the way; cells and sample data are copied only once their sizes are known
 * to fit. The pattern count is derived from the bytes left between the header and the sample data.
 * A failed check leaves its reason in `error` and yields no module.
 */
#include "tools/modconv/native_check.h"

#include <algorithm>

#include "tools/modconv/byte_order.h"

namespace modconv {

std::optional<NativeModule> read_native_module(std::span<const uint8_t> b, std::string& error) {
    if (b.size() < MODULE_HEADER_SIZE) {
        error = "too short for a module header";
        return std::nullopt;
    }
    NativeModule m;
    const uint8_t marker = b[CHANNEL_MARKER_OFFSET];
    if (marker != FOUR_CHANNEL_MARKER && marker != EIGHT_CHANNEL_MARKER) {
        error = "channel marker is neither \"4\" nor \"8\"";
        return std::nullopt;
    }
    m.channel_count = marker - '0';
    m.song_length = b[SONG_LENGTH_OFFSET];
    if (m.song_length == 0 || m.song_length > ORDER_TABLE_SIZE) {
        error = "song length " + std::to_string(m.song_length) + " is outside 1..128";
        return std::nullopt;
    }
    std::copy_n(b.begin(), m.title.size(), m.title.begin());
    std::copy_n(b.begin() + ORDER_TABLE_OFFSET, ORDER_TABLE_SIZE, m.orders.begin());

    // The loader keeps byte lengths in 16 bits, so the file holds that many bytes per sample.
    uint64_t sample_bytes = 0;
    for (size_t k = 0; k < m.samples.size(); ++k) {
        const size_t r = sample_record_offset(k + 1);
        NativeSample& s = m.samples[k];
        std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(r), s.name.size(), s.name.begin());
        s.length_words = be16(b, r + RECORD_LENGTH);
        s.volume = b[r + RECORD_VOLUME];
        s.loop_start_words = be16(b, r + RECORD_LOOP_START);
        s.loop_length_words = be16(b, r + RECORD_LOOP_LENGTH);
        // The cast keeps the low 16 bits: 32769 words double to 65538 and count as 2 bytes. The
        // copy at the end must use the same cast, or later samples would be cut from the wrong
        // place.
        sample_bytes += static_cast<uint16_t>(2 * s.length_words);
    }

    const uint32_t total = le32(b, TOTAL_LENGTH_OFFSET);
    if (total > b.size()) {
        error = "total length field says " + std::to_string(total) + " bytes, the file has " +
                std::to_string(b.size());
        return std::nullopt;
    }
    // Also keeps the subtraction below from wrapping around to a huge pattern size.
    if (uint64_t{total} < MODULE_HEADER_SIZE + sample_bytes) {
        error =
            "total length " + std::to_string(total) + " is smaller than the header and the samples";
        return std::nullopt;
    }
    // At most `total`, so it fits a 32-bit size_t.
    const auto pattern_bytes = static_cast<size_t>(total - MODULE_HEADER_SIZE - sample_bytes);
    const size_t pattern_size = ROWS_PER_PATTERN * CELL_SIZE * static_cast<size_t>(m.channel_count);
    // Rounds down, so a partial pattern at the end of the area is not counted.
    const auto stored_patterns = static_cast<int>(pattern_bytes / pattern_size);
    // Entries from song_length on are not checked and may name patterns that are not stored.
    for (int i = 0; i < m.song_length; ++i) {
        if (m.orders[static_cast<size_t>(i)] >= stored_patterns) {
            error = "order position " + std::to_string(i) + " names pattern " +
                    std::to_string(m.orders[static_cast<size_t>(i)]) + ", but " +
                    std::to_string(stored_patterns) + " are stored";
            return std::nullopt;
        }
    }

    // Needs channel_count set already, as the cell vector is sized from it.
    m.resize_patterns(stored_patterns);
    size_t at = MODULE_HEADER_SIZE;
    for (PatternCell& c : m.cells) {
        c = {b[at], b[at + 1], b[at + 2], b[at + 3]};
        at += CELL_SIZE;
    }
    // Computed afresh rather than carried on from the loop, to step over the bytes of a partial
    // pattern.
    at = MODULE_HEADER_SIZE + pattern_bytes;
    for (NativeSample& s : m.samples) {
        const size_t length = static_cast<uint16_t>(2 * s.length_words);
        s.data.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                      b.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    return m;
}

}  // namespace modconv
