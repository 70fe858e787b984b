// Amiga periods and the note indexes of the system's note tables.
//
// Index 47 is period 428 (8,363 Hz); each index lower is one semitone higher, twelve indexes an
// octave, 96 indexes in all. The three octaves of a ProTracker module (periods 856..113) land
// on indexes 59..24.
#pragma once

#include <cstdint>

namespace modconv {

inline constexpr uint8_t NOTE_COUNT = 96;
inline constexpr uint8_t NO_NOTE = 0xFF;
inline constexpr uint8_t OCTAVE = 12;              // indexes
inline constexpr uint8_t FIRST_TRACKER_NOTE = 24;  // B-3, period 113
inline constexpr uint8_t LAST_TRACKER_NOTE = 59;   // C-1, period 856

struct NoteMapping {
    uint8_t index = NO_NOTE;
    bool clamped = false;  // the period lies beyond the table's ends
};

// The nearest note index (in semitones) for a period; period 0 is no note.
NoteMapping note_for_period(uint16_t period);

// The reference period of an index, in sixteenths of a period unit.
uint32_t reference_period_x16(uint8_t index);

// The ProTracker period of an index within the three tracker octaves (for building modules).
uint16_t tracker_period(uint8_t index);

}  // namespace modconv
