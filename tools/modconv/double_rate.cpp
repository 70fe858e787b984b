#include "tools/modconv/double_rate.h"

#include <algorithm>
#include <vector>

#include "format/effect_commands.h"

namespace modconv {

namespace {

constexpr uint8_t LARGEST_DOUBLED_OFFSET = 127;  // 256-byte units

bool note_fits(int note) {
    return note >= FIRST_REGULAR_GUS_NOTE + OCTAVE;
}

}  // namespace

bool notes_fit_an_octave_up(const NativeModule& m) {
    for (const PatternCell& c : m.cells) {
        if (c.note != NO_NOTE && !note_fits(c.note)) return false;
        if (is_porta_target_command(c.command) && !note_fits(porta_target_note(c.command)))
            return false;
        if (c.command == COMMAND_SAMPLE_OFFSET && c.parameter > LARGEST_DOUBLED_OFFSET)
            return false;
    }
    return true;
}

uint32_t raise_an_octave(NativeModule& m) {
    // An arpeggio steps up from the channel's last note, which the song order gives. A step
    // past A#3 lies beyond the tracker's notes and plays no note of its table; an octave up it
    // would reach the card's irregular entries, so it stops at the highest regular one.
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
                const int most = std::max(note[size_t(ch)] - (FIRST_REGULAR_GUS_NOTE + OCTAVE), 0);
                const int x = std::min(c.parameter >> 4, most),
                          y = std::min(c.parameter & 15, most);
                if (x == c.parameter >> 4 && y == (c.parameter & 15)) continue;
                c.parameter = uint8_t(x << 4 | y);
                ++clamped;
            }
        }
    }
    for (PatternCell& c : m.cells) {
        if (c.note != NO_NOTE) c.note = uint8_t(c.note - OCTAVE);
        if (is_porta_target_command(c.command)) c.command = uint8_t(c.command - OCTAVE);
        if (c.command == COMMAND_SAMPLE_OFFSET) c.parameter = uint8_t(2 * c.parameter);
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
