#include "tools/modconv/higher_rate.h"

#include <algorithm>
#include <vector>

#include "format/effect_commands.h"

namespace modconv {

namespace {

constexpr int LARGEST_OFFSET = 255;  // 256-byte units

// The highest note index that can still go `octaves` up within the card's regular notes.
int highest_note(int octaves) {
    return FIRST_REGULAR_GUS_NOTE + OCTAVE * octaves;
}

// Which patterns the order list plays; no other is ever heard.
std::vector<bool> song_patterns(const NativeModule& m) {
    std::vector<bool> in_song(size_t(m.pattern_count), false);
    for (int i = 0; i < m.song_length; ++i) {
        if (m.orders[size_t(i)] < m.pattern_count) in_song[m.orders[size_t(i)]] = true;
    }
    return in_song;
}

}  // namespace

bool notes_fit_octaves_up(const NativeModule& m, int octaves) {
    const std::vector<bool> in_song = song_patterns(m);
    const size_t pattern_cells = size_t(ROWS_PER_PATTERN * m.channel_count);
    for (size_t i = 0; i < m.cells.size(); ++i) {
        if (!in_song[i / pattern_cells]) continue;
        const PatternCell& c = m.cells[i];
        if (c.note != NO_NOTE && c.note < highest_note(octaves)) return false;
        if (is_porta_target_command(c.command) &&
            porta_target_note(c.command) < highest_note(octaves))
            return false;
        if (c.command == COMMAND_SAMPLE_OFFSET && c.parameter << octaves > LARGEST_OFFSET)
            return false;
    }
    return true;
}

uint32_t raise_octaves(NativeModule& m, int octaves) {
    // An arpeggio steps up from the channel's last note, which the song order gives. A step
    // past A#3 lies beyond the tracker's notes and plays no note of its table; raised it would
    // reach the card's irregular entries, so it stops at the highest regular one.
    uint32_t clamped = 0;
    std::vector<int> note(size_t(m.channel_count), NO_NOTE);
    for (int i = 0; i < m.song_length; ++i) {
        const int p = m.orders[size_t(i)];
        if (p >= m.pattern_count) continue;
        for (int row = 0; row < ROWS_PER_PATTERN; ++row) {
            for (int ch = 0; ch < m.channel_count; ++ch) {
                PatternCell& c = m.cell(p, row, ch);
                if (c.note != NO_NOTE) note[size_t(ch)] = c.note;
                if (c.command != COMMAND_ARPEGGIO || c.parameter == 0 ||
                    note[size_t(ch)] == NO_NOTE)
                    continue;
                const int most = std::max(note[size_t(ch)] - highest_note(octaves), 0);
                const int x = std::min(c.parameter >> 4, most),
                          y = std::min(c.parameter & 15, most);
                if (x == c.parameter >> 4 && y == (c.parameter & 15)) continue;
                c.parameter = uint8_t(x << 4 | y);
                ++clamped;
            }
        }
    }
    // Notes of patterns outside the song may not fit; never heard, they stop at the highest
    // regular note, and their offsets at the largest.
    const int shift = OCTAVE * octaves;
    for (PatternCell& c : m.cells) {
        if (c.note != NO_NOTE)
            c.note = uint8_t(std::max<int>(c.note - shift, FIRST_REGULAR_GUS_NOTE));
        if (is_porta_target_command(c.command)) {
            const int target =
                std::max<int>(porta_target_note(c.command) - shift, FIRST_REGULAR_GUS_NOTE);
            c.command = uint8_t(COMMAND_FIRST_PORTA_TARGET + target);
        }
        if (c.command == COMMAND_SAMPLE_OFFSET)
            c.parameter = uint8_t(std::min(c.parameter << octaves, LARGEST_OFFSET));
    }
    return clamped;
}

uint32_t card_memory_needed(const NativeModule& m) {
    uint32_t bytes = uint32_t(m.cells.size()) * 4;
    for (const NativeSample& s : m.samples) {
        bytes += 2u * s.length_words;
        if (s.loop_length_words != 0) ++bytes;
    }
    return bytes;
}

}  // namespace modconv
