/*
 * Rewrites the module in place, one pattern at a time. A pattern with a loop end in its last row
 * is checked against the pattern, order and jump limits, then copied to a new pattern at the end,
 * and the order list is rebuilt around the copy. Each rewrite raises the pattern count and the
 * song length, so later patterns are judged against the song as already grown. The report gets its
 * two totals once, after the last pattern.
 */
#include "tools/modconv/loop_unrolling.h"

#include <string>
#include <vector>

namespace modconv {

namespace {

constexpr int MAX_PATTERNS = 64;
constexpr int LAST_ROW = ROWS_PER_PATTERN - 1;
constexpr uint8_t EXTENDED = 0xE;
constexpr uint8_t PATTERN_LOOP = 0x6;
constexpr uint8_t PATTERN_BREAK = 0xD;
constexpr uint8_t POSITION_JUMP = 0xB;

// The low digit is the repeat count, and 0 there marks a loop's start instead: 0x63 ends a loop
// with three repeats, 0x60 does not.
bool is_loop_end(const TrackerCell& c) {
    return c.command == EXTENDED && c.parameter >> 4 == PATTERN_LOOP && (c.parameter & 15) != 0;
}

bool is_loop_start(const TrackerCell& c) {
    return c.command == EXTENDED && c.parameter == PATTERN_LOOP << 4;
}

void copy_pattern(TrackerModule& m, int from, int to) {
    for (int row = 0; row < ROWS_PER_PATTERN; ++row) {
        for (int c = 0; c < m.channel_count; ++c) m.cell(to, row, c) = m.cell(from, row, c);
    }
}

}  // namespace

void unroll_last_row_loops(TrackerModule& m, ConversionReport& report) {
    uint32_t unrolled = 0, left = 0;
    // Taken before any copy is appended, so the copies are not visited themselves.
    const int patterns = m.pattern_count;
    for (int p = 0; p < patterns; ++p) {
        int loop_channel = -1;
        bool other_jump = false;
        for (int c = 0; c < m.channel_count; ++c) {
            const TrackerCell& cell = m.cell(p, LAST_ROW, c);
            if (is_loop_end(cell) && loop_channel < 0) loop_channel = c;
            if (cell.command == PATTERN_BREAK || cell.command == POSITION_JUMP) other_jump = true;
        }
        if (loop_channel < 0) continue;
        std::vector<int> uses;
        for (int i = 0; i < m.song_length; ++i) {
            if (m.orders[size_t(i)] == p) uses.push_back(i);
        }
        // A pattern the song never plays needs no rewrite and is not counted as left over.
        if (uses.empty()) continue;
        const int repeats = m.cell(p, LAST_ROW, loop_channel).parameter & 15;
        // Each use gains one position per repeat: a song of 10 positions that plays the pattern
        // twice with E63 grows to 10 + 2 * 3 = 16.
        const size_t grown = m.song_length + uses.size() * size_t(repeats);
        // Another jump in the last row would compete with the break that the copy needs there, so
        // such a pattern stays as it is.
        if (other_jump || m.pattern_count >= MAX_PATTERNS || grown > ORDER_TABLE_SIZE) {
            ++left;
            continue;
        }
        // Stays 0 when the pattern has no start mark, so the loop then covers the whole pattern;
        // otherwise the lowest mark above the last row counts.
        int loop_row = 0;
        for (int row = 0; row < LAST_ROW; ++row) {
            for (int c = 0; c < m.channel_count; ++c) {
                if (is_loop_start(m.cell(p, row, c))) loop_row = row;
            }
        }

        // The copy breaks back to the loop's first row of the next position; the pattern
        // itself, played last, goes on.
        const int copy = m.pattern_count;
        m.pattern_count += 1;
        // The resize may move the cells in memory, so references into them are taken only after
        // it.
        m.cells.resize(size_t(m.pattern_count) * ROWS_PER_PATTERN * size_t(m.channel_count));
        copy_pattern(m, p, copy);
        // The break's parameter holds the row as two decimal digits, one per nibble: row 37
        // becomes 0x37, not 0x25. Instrument and period stay, so the row still sounds the same
        // note.
        m.cell(copy, LAST_ROW, loop_channel) = TrackerCell{
            m.cell(p, LAST_ROW, loop_channel).instrument, m.cell(p, LAST_ROW, loop_channel).period,
            PATTERN_BREAK, uint8_t((loop_row / 10) << 4 | loop_row % 10)};
        TrackerCell& original = m.cell(p, LAST_ROW, loop_channel);
        original.command = 0;
        original.parameter = 0;

        // New order list, and where each old position went, for the position jumps.
        std::vector<uint8_t> orders;
        // Maps an old position to the first new one, which for this pattern is its first copy, so
        // a jump there still plays every repeat. With orders 5, p, 7 and two repeats the new list
        // is 5, copy, copy, p, 7, and old positions 0, 1, 2 map to 0, 1, 4.
        std::vector<int> moved(ORDER_TABLE_SIZE, 0);
        for (int i = 0; i < ORDER_TABLE_SIZE; ++i) {
            moved[size_t(i)] = int(orders.size());
            // Entries past the song's end are carried along, which keeps the new list at least as
            // long as the table; what no longer fits is dropped when it is copied back.
            if (i >= m.song_length) {
                orders.push_back(m.orders[size_t(i)]);
                continue;
            }
            if (m.orders[size_t(i)] == p) {
                for (int r = 0; r < repeats; ++r) orders.push_back(uint8_t(copy));
            }
            orders.push_back(m.orders[size_t(i)]);
        }
        // Must run before song_length is updated, because the parameters still name positions of
        // the old list. The new copy is among the cells by now, so its jumps are moved too.
        for (TrackerCell& cell : m.cells) {
            if (cell.command == POSITION_JUMP && cell.parameter < m.song_length)
                cell.parameter = uint8_t(moved[cell.parameter]);
        }
        for (size_t i = 0; i < ORDER_TABLE_SIZE; ++i) m.orders[i] = orders[i];
        m.song_length = uint8_t(grown);
        ++unrolled;
    }
    if (unrolled != 0) {
        report.note(std::to_string(unrolled) +
                    (unrolled == 1 ? " pattern loop" : " pattern loops") +
                    " ending on a pattern's last row played as repeated order positions");
    }
    if (left != 0) report.add(Approximation::LoopNotUnrolled, left);
}

}  // namespace modconv
