/*
 * Formats a cell's parts at fixed widths, three characters for the note, two for the instrument
 * and three for the command, so that cells line up in columns.
 */
#include "host/play_module/pattern_text.h"

#include <cstdio>

std::string note_name(uint8_t note) {
    if (note == 0xFF) return "...";
    static constexpr const char* NAMES[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                              "F#", "G-", "G#", "A-", "A#", "B-"};
    const int semitones = 95 - int(note);  // from the lowest index's note up
    if (semitones < 0) return "???";
    // Index 58 is 95 - 58 = 37 semitones up: 37 / 12 - 2 = 1 and 37 % 12 = 1, so C#1. Index 0
    // gives octave 5, so one digit is enough.
    const int octave = semitones / 12 - 2;
    return std::string(NAMES[semitones % 12]) + (octave < 0 ? '?' : char('0' + octave));
}

std::string command_text(uint8_t command, uint8_t parameter) {
    char text[8];
    if (command == 0 && parameter == 0) return "...";
    if (command < 16) {
        std::snprintf(text, sizeof text, "%X%02X", unsigned(command), unsigned(parameter));
    } else if (command >= modconv::COMMAND_TONE_PORTA_TARGET) {
        std::snprintf(text, sizeof text, "3%02X", unsigned(parameter));
    } else {
        // Commands from 16 up to the tone portamento range do not fit one hex digit.
        std::snprintf(text, sizeof text, "?%02X", unsigned(parameter));
    }
    return text;
}

std::string cell_text(const modconv::PatternCell& cell, bool with_instrument) {
    std::string text = note_name(cell.note) + ' ';
    if (with_instrument) {
        char number[4];
        // The remainder keeps the number at two digits.
        std::snprintf(number, sizeof number, "%02u", unsigned(cell.instrument % 100));
        text += (cell.instrument == 0 ? std::string("..") : std::string(number)) + ' ';
    }
    return text + command_text(cell.command, cell.parameter);
}
