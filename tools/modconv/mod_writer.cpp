/*
 * Turns a TrackerModule back into file bytes: a zeroed header is filled in by offset, then cells
 * and sample data are appended in file order. The sample count picks the header and the layout
 * picks the order of the cells. The doubling function writes no bytes itself; it builds another
 * TrackerModule, which can then go through the same writer.
 */
#include "tools/modconv/mod_writer.h"

#include <algorithm>

#include "tools/modconv/byte_order.h"
#include "tools/modconv/mod_reader.h"

namespace modconv {

namespace {

// Only the low 12 bits of the period and the low 4 of the command have room in a cell; higher bits
// are dropped.
void put_cell(std::vector<uint8_t>& out, const TrackerCell& c) {
    out.push_back(static_cast<uint8_t>((c.instrument & 0xF0) | ((c.period >> 8) & 0x0F)));
    out.push_back(static_cast<uint8_t>(c.period));
    out.push_back(static_cast<uint8_t>(((c.instrument & 0x0F) << 4) | (c.command & 0x0F)));
    out.push_back(c.parameter);
}

}  // namespace

std::vector<uint8_t> write_tracker_module(const TrackerModule& m) {
    // Any count other than 15 gets the header with 31 records.
    const TrackerHeaderLayout& h = m.sample_count == 15 ? HEADER_15 : HEADER_31;
    std::vector<uint8_t> out(h.header_size, 0);
    std::copy(m.title.begin(), m.title.end(), out.begin());
    for (int k = 0; k < h.sample_count; ++k) {
        const TrackerSample& s = m.samples[static_cast<size_t>(k)];
        const size_t r = 20 + 30 * static_cast<size_t>(k);
        std::copy(s.name.begin(), s.name.end(), out.begin() + static_cast<std::ptrdiff_t>(r));
        // Back from bytes to two-byte words, so 8192 is stored as 4096.
        put_be16(out, r + 22, s.length / 2);
        out[r + 24] = s.finetune;
        out[r + 25] = s.volume;
        put_be16(out, r + 26, s.loop_start / 2);
        put_be16(out, r + 28, s.loop_length / 2);
    }
    const bool flt8 = m.layout == PatternLayout::Flt8Halves;
    out[h.song_length_offset] = m.song_length;
    out[h.song_length_offset + 1] = m.restart;
    // In memory an FLT8 order names a whole eight-channel pattern, in the file the first of its
    // two halves: 3 is written as 6.
    for (size_t i = 0; i < m.orders.size(); ++i) {
        out[h.song_length_offset + 2 + i] =
            static_cast<uint8_t>(flt8 ? m.orders[i] * 2 : m.orders[i]);
    }
    // The old header is only 600 bytes long, so byte 1080 would lie outside the buffer at this
    // point.
    if (h.sample_count == 31) std::copy(m.tag.begin(), m.tag.end(), out.begin() + 1080);

    for (int p = 0; p < m.pattern_count; ++p) {
        if (flt8) {
            // FLT8 stores all rows of channels 0 to 3 before the first row of channels 4 to 7.
            for (int half = 0; half < 2; ++half) {
                for (int row = 0; row < ROWS_PER_PATTERN; ++row) {
                    for (int c = 0; c < 4; ++c) put_cell(out, m.cell(p, row, half * 4 + c));
                }
            }
        } else {
            for (int row = 0; row < ROWS_PER_PATTERN; ++row) {
                for (int c = 0; c < m.channel_count; ++c) put_cell(out, m.cell(p, row, c));
            }
        }
    }
    for (int k = 0; k < h.sample_count; ++k) {
        const TrackerSample& s = m.samples[static_cast<size_t>(k)];
        // Data shorter than the stated length is padded with zeros and longer data is cut, so that
        // the next sample begins where the records put it.
        const size_t stored = std::min<size_t>(s.length, s.data.size());
        out.insert(out.end(), s.data.begin(), s.data.begin() + static_cast<std::ptrdiff_t>(stored));
        out.resize(out.size() + (s.length - stored), 0);
    }
    return out;
}

TrackerModule doubled_to_eight_channels(const TrackerModule& four) {
    TrackerModule eight = four;
    // Needed even for a 15-sample original: the writer puts a tag only into the 31-sample header,
    // and without it the file would not be read as eight channels.
    eight.sample_count = 31;
    eight.tag = {'8', 'C', 'H', 'N'};
    eight.channel_count = 8;
    eight.layout = PatternLayout::Interleaved;
    eight.resize_patterns(four.pattern_count);
    for (int p = 0; p < four.pattern_count; ++p) {
        for (int row = 0; row < ROWS_PER_PATTERN; ++row) {
            // With four channels, channel 5 repeats channel 1; with three it repeats channel 2.
            // The original must have at least one channel.
            for (int c = 0; c < 8; ++c)
                eight.cell(p, row, c) = four.cell(p, row, c % four.channel_count);
        }
    }
    return eight;
}

}  // namespace modconv
