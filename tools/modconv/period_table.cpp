#include "tools/modconv/period_table.h"

#include <array>

namespace modconv {

namespace {

// ProTracker's periods without finetune, C-1 to B-3.
constexpr std::array<uint16_t, 36> TRACKER_PERIODS = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

// Outside the tracker octaves the references continue by halving and doubling the nearest
// tracker octave, so the tracker's own periods always map exactly.
constexpr uint32_t reference_x16(int index) {
    const int semitones_above_c1 = LAST_TRACKER_NOTE - index;  // -36..59
    if (semitones_above_c1 < 0) {
        const int octaves_down = (-semitones_above_c1 + 11) / 12;
        return uint32_t{TRACKER_PERIODS[semitones_above_c1 + 12 * octaves_down]}
               << (4 + octaves_down);
    }
    if (semitones_above_c1 >= 36) {
        const int octaves_up = (semitones_above_c1 - 24) / 12;
        return uint32_t{TRACKER_PERIODS[semitones_above_c1 - 12 * octaves_up]} << (4 - octaves_up);
    }
    return uint32_t{TRACKER_PERIODS[semitones_above_c1]} << 4;
}

constexpr std::array<uint32_t, NOTE_COUNT> make_references() {
    std::array<uint32_t, NOTE_COUNT> table{};
    for (int i = 0; i < NOTE_COUNT; ++i) table[i] = reference_x16(i);
    return table;
}

constexpr std::array<uint32_t, NOTE_COUNT> REFERENCES = make_references();

// Periods grow with the index; a period is nearer to a neighbour when it lies beyond the
// geometric mean of the two (compared squared, in integers).
constexpr bool nearer_to_lower(uint64_t period_x16, uint64_t lower, uint64_t upper) {
    return period_x16 * period_x16 <= lower * upper;
}

}  // namespace

uint32_t reference_period_x16(uint8_t index) {
    return index < NOTE_COUNT ? REFERENCES[index] : 0;
}

uint16_t tracker_period(uint8_t index) {
    if (index < FIRST_TRACKER_NOTE || index > LAST_TRACKER_NOTE) return 0;
    return TRACKER_PERIODS[LAST_TRACKER_NOTE - index];
}

NoteMapping note_for_period(uint16_t period) {
    if (period == 0) return {};
    const uint64_t p = uint64_t{period} << 4;
    // Half a semitone beyond either end counts as out of the table.
    // (2^(1/12) is about 1.0595, so compare p^2 * 1.0595 with the end reference squared.)
    const uint64_t first = REFERENCES.front();
    const uint64_t last = REFERENCES.back();
    if (p <= first) return {0, p * p * 10595 < first * first * 10000};
    if (p >= last) return {NOTE_COUNT - 1, p * p * 10000 > last * last * 10595};
    uint8_t i = 0;
    while (REFERENCES[i + 1] < p) ++i;  // REFERENCES[i] < p <= REFERENCES[i + 1]
    return {static_cast<uint8_t>(nearer_to_lower(p, REFERENCES[i], REFERENCES[i + 1]) ? i : i + 1),
            false};
}

}  // namespace modconv
