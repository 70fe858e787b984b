/*
 * Decodes a tracker module in two stages: the header alone settles the layout, and that layout
 * then steers the reading of sample records, orders, cells and sample data. The sizes the header
 * implies are compared with the file's size before a cell or a sample byte is read, so the later
 * loops need no tests of their own. One running offset goes through the patterns and on into the
 * samples, so both must be read in file order. A refusal leaves one error line and returns
 * nullopt, while oddities that can be read past become notes or counts in the report.
 */
#include "tools/modconv/mod_reader.h"

#include <algorithm>
#include <cstring>

#include "tools/modconv/byte_order.h"

namespace modconv {

namespace {

constexpr size_t TAG_OFFSET = 1080;
constexpr size_t SAMPLE_RECORD_SIZE = 30;
constexpr size_t CELL_SIZE = 4;

// Compares exactly four bytes, since the tag has no terminating zero; the text must be at least
// that long.
bool tag_is(const std::array<char, 4>& tag, const char* text) {
    return std::memcmp(tag.data(), text, 4) == 0;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Old 15-sample modules carry no tag; their header must at least look like one: volumes of at
// most 64 with a zero byte before each (these trackers had no finetune), a song length of
// 1..128 and order entries below 128.
bool looks_like_15_sample_module(std::span<const uint8_t> b) {
    // This one test covers all reads below: the last order entry is at 470 + 2 + 127 = 599, the
    // final byte of the 600-byte header.
    if (b.size() < HEADER_15.header_size) return false;
    for (int k = 0; k < HEADER_15.sample_count; ++k) {
        const size_t r = 20 + SAMPLE_RECORD_SIZE * static_cast<size_t>(k);
        if (b[r + 24] != 0 || b[r + 25] > 64) return false;
    }
    const uint8_t song_length = b[HEADER_15.song_length_offset];
    if (song_length == 0 || song_length > ORDER_TABLE_SIZE) return false;
    for (int i = 0; i < ORDER_TABLE_SIZE; ++i) {
        if (b[HEADER_15.song_length_offset + 2 + static_cast<size_t>(i)] >= ORDER_TABLE_SIZE)
            return false;
    }
    return true;
}

std::string size_text(size_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

}  // namespace

std::optional<TrackerFormat> identify_tracker_format(std::span<const uint8_t> b,
                                                     std::string& error) {
    TrackerFormat format;
    // The tag takes bytes 1080 to 1083, so a file as long as the header is long enough to hold it.
    if (b.size() >= HEADER_31.header_size) {
        std::memcpy(format.tag.data(), b.data() + TAG_OFFSET, 4);
        const auto& t = format.tag;
        if (tag_is(t, "M.K.") || tag_is(t, "M!K!") || tag_is(t, "FLT4")) return format;
        // Same 31-sample header, but the eight channels are stored as two blocks of four, which
        // read_tracker_module has to join.
        if (tag_is(t, "FLT8")) {
            format.channel_count = 8;
            format.layout = PatternLayout::Flt8Halves;
            return format;
        }
        if (tag_is(t, "CD81") || tag_is(t, "OKTA") || tag_is(t, "OCTA")) {
            format.channel_count = 8;
            return format;
        }
        // 0CHN and 9CHN match as well and are refused by name here, rather than going on to the
        // test for untagged modules.
        if (is_digit(t[0]) && t[1] == 'C' && t[2] == 'H' && t[3] == 'N') {
            format.channel_count = t[0] - '0';
            if (format.channel_count >= 1 && format.channel_count <= 8) return format;
            error = "module with " + std::to_string(format.channel_count) +
                    " channels: only 1 to 8 are supported";
            return std::nullopt;
        }
        // Two-digit tags such as 16CH or 32CN are refused whatever their number; the message
        // quotes the digits as they stand.
        if (is_digit(t[0]) && is_digit(t[1]) && t[2] == 'C' && (t[3] == 'H' || t[3] == 'N')) {
            error =
                "module with " + std::string(t.data(), 2) + " channels: only 1 to 8 are supported";
            return std::nullopt;
        }
    }
    if (looks_like_15_sample_module(b)) {
        // Starts afresh because the tag may already be filled: in a 15-sample module longer than
        // 1084 bytes, byte 1080 lies after the 600-byte header and is no tag.
        format = TrackerFormat{};
        format.header = HEADER_15;
        return format;
    }
    error = b.size() < HEADER_31.header_size
                ? "too short for a module with a tag and not an old 15-sample module (" +
                      size_text(b.size()) + ")"
                : "not a ProTracker-style module (no known tag at byte 1080)";
    return std::nullopt;
}

std::optional<TrackerModule> read_tracker_module(std::span<const uint8_t> b,
                                                 ConversionReport& report) {
    const auto format = identify_tracker_format(b, report.error);
    if (!format) return std::nullopt;
    const TrackerHeaderLayout& h = format->header;

    TrackerModule m;
    m.sample_count = h.sample_count;
    m.tag = format->tag;
    m.channel_count = format->channel_count;
    m.layout = format->layout;
    std::copy_n(b.begin(), m.title.size(), m.title.begin());

    uint64_t sample_bytes = 0;
    for (int k = 0; k < h.sample_count; ++k) {
        const size_t r = 20 + SAMPLE_RECORD_SIZE * static_cast<size_t>(k);
        TrackerSample& s = m.samples[static_cast<size_t>(k)];
        std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(r), s.name.size(), s.name.begin());
        // Lengths and loop points are stored as counts of two-byte words: 0x1000 means 8192 bytes,
        // and the largest length is 131070.
        s.length = 2u * be16(b, r + 22);
        s.finetune = b[r + 24];
        s.volume = b[r + 25];
        s.loop_start = 2u * be16(b, r + 26);
        s.loop_length = 2u * be16(b, r + 28);
        sample_bytes += s.length;
    }

    const size_t song_at = h.song_length_offset;
    m.song_length = b[song_at];
    m.restart = b[song_at + 1];
    if (m.song_length == 0) {
        report.error = "song length is 0";
        return std::nullopt;
    }
    if (m.song_length > ORDER_TABLE_SIZE) {
        report.error = "song length " + std::to_string(m.song_length) + " is above 128";
        return std::nullopt;
    }
    std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(song_at + 2), ORDER_TABLE_SIZE,
                m.orders.begin());

    // Patterns stored: one more than the highest order entry. Entries past the song length that
    // name no storable pattern are not trusted and are cleared.
    int used_max = 0;
    int listed_max = 0;
    for (int i = 0; i < ORDER_TABLE_SIZE; ++i) {
        const int entry = m.orders[static_cast<size_t>(i)];
        if (i < m.song_length) {
            if (entry >= ORDER_TABLE_SIZE) {
                report.error = "order position " + std::to_string(i) + " names pattern " +
                               std::to_string(entry) + ", above 127";
                return std::nullopt;
            }
            used_max = std::max(used_max, entry);
        }
        if (entry < ORDER_TABLE_SIZE) listed_max = std::max(listed_max, entry);
    }

    const bool flt8 = m.layout == PatternLayout::Flt8Halves;
    const int stored_channels = flt8 ? 4 : m.channel_count;
    const size_t block_size = ROWS_PER_PATTERN * CELL_SIZE * static_cast<size_t>(stored_channels);
    // FLT8 entries name four-channel blocks that are stored in pairs, so the count is rounded up
    // to an even number: a highest entry of 4 or 5 gives 6 blocks. In the other layouts a highest
    // entry of 4 gives 5.
    auto blocks_for = [flt8](int max_entry) {
        return flt8 ? (max_entry / 2 + 1) * 2 : max_entry + 1;
    };
    auto bytes_for = [&](int blocks) {
        return h.header_size + block_size * static_cast<size_t>(blocks) + sample_bytes;
    };

    // The whole table is believed first, because the sample data begins after the last stored
    // pattern. Only if the file is too short for that are the patterns counted from the played
    // positions alone.
    int blocks = blocks_for(listed_max);
    if (bytes_for(blocks) > b.size()) {
        const int needed = blocks_for(used_max);
        if (bytes_for(needed) > b.size()) {
            const size_t patterns_end = h.header_size + block_size * static_cast<size_t>(needed);
            // Tells the two kinds of shortage apart: either the patterns themselves run past the
            // end of the file, or only the samples do.
            if (patterns_end > b.size()) {
                report.error = "truncated: the header and " + std::to_string(needed) +
                               " patterns need " + size_text(patterns_end) + ", the file has " +
                               size_text(b.size());
            } else {
                report.error = "sample data is " +
                               size_text(static_cast<size_t>(bytes_for(needed) - b.size())) +
                               " shorter than the sample records say";
            }
            return std::nullopt;
        }
        blocks = needed;
        report.note("order entries past the song length naming missing patterns were cleared");
    }

    // Order entries as played: FLT8 names its four-channel halves, the first of each pair.
    uint32_t odd_entries = 0;
    for (int i = 0; i < ORDER_TABLE_SIZE; ++i) {
        uint8_t& entry = m.orders[static_cast<size_t>(i)];
        // Only entries past the song's end can get here, since blocks is always above used_max.
        // They are pointed at pattern 0.
        if (entry >= blocks) {
            entry = 0;
            continue;
        }
        if (flt8) {
            // Halving loses the odd bit: 6 and 7 both become pattern 3. An odd entry that is
            // played is therefore counted for the report.
            if (entry % 2 != 0 && i < m.song_length) ++odd_entries;
            entry = static_cast<uint8_t>(entry / 2);
        }
    }
    if (odd_entries != 0) report.add(Approximation::Flt8OddOrder, odd_entries);

    // Must precede the loop below, which writes into the cells. For FLT8 blocks is even, so the
    // halving is exact.
    m.resize_patterns(flt8 ? blocks / 2 : blocks);
    size_t at = h.header_size;
    for (int block = 0; block < blocks; ++block) {
        const int pattern = flt8 ? block / 2 : block;
        // For FLT8, block 5 is the second half of pattern 2 and fills channels 4 to 7.
        const int first_channel = flt8 ? (block % 2) * 4 : 0;
        for (int row = 0; row < ROWS_PER_PATTERN; ++row) {
            for (int c = 0; c < stored_channels; ++c, at += CELL_SIZE) {
                TrackerCell& cell = m.cell(pattern, row, first_channel + c);
                // The instrument number is split over two bytes, around the 12-bit period: the
                // bytes 12 34 56 78 (hex) give instrument 0x15, period 0x234, command 6 and
                // parameter 0x78.
                cell.instrument = static_cast<uint8_t>((b[at] & 0xF0) | (b[at + 2] >> 4));
                cell.period = static_cast<uint16_t>(((b[at] & 0x0F) << 8) | b[at + 1]);
                cell.command = static_cast<uint8_t>(b[at + 2] & 0x0F);
                cell.parameter = b[at + 3];
            }
        }
    }

    for (int k = 0; k < h.sample_count; ++k) {
        TrackerSample& s = m.samples[static_cast<size_t>(k)];
        // The offset now stands at the end of the patterns. Every range lies within the file
        // because bytes_for counted all sample lengths in the size check.
        s.data.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                      b.begin() + static_cast<std::ptrdiff_t>(at + s.length));
        at += s.length;
    }
    // Extra bytes are no reason to refuse the module; they are only noted.
    if (at < b.size()) report.note(size_text(b.size() - at) + " after the last sample ignored");
    return m;
}

}  // namespace modconv
