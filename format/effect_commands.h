// The effect commands of a pattern cell in the system's own module format: the command byte,
// and for command 14 the high digit of the parameter byte, which names an extended command.
// 0 to 15 follow the usual tracker numbering; tone portamento has an encoding of its own, the
// target note in the command byte itself (command - 20) and 255 to carry on toward it.
//
// This header includes nothing of the project, so every layer may include it.
#pragma once

#include <cstdint>

enum EffectCommand : uint8_t {
    COMMAND_ARPEGGIO = 0x0,  // with a parameter; 0 with 0 does nothing
    COMMAND_PORTAMENTO_UP = 0x1,
    COMMAND_PORTAMENTO_DOWN = 0x2,
    COMMAND_VIBRATO = 0x4,
    COMMAND_TONE_PORTA_VOLUME_SLIDE = 0x5,  // carries on toward the target, volume slides down
    COMMAND_VIBRATO_VOLUME_SLIDE = 0x6,     // carries on the vibrato, volume slides down
    COMMAND_TREMOLO = 0x7,
    COMMAND_SET_PAN = 0x8,
    COMMAND_SAMPLE_OFFSET = 0x9,
    COMMAND_VOLUME_SLIDE = 0xA,
    COMMAND_POSITION_JUMP = 0xB,
    COMMAND_SET_VOLUME = 0xC,
    COMMAND_PATTERN_BREAK = 0xD,
    COMMAND_EXTENDED = 0xE,  // the parameter's high digit names an ExtendedCommand
    COMMAND_SPEED_OR_TEMPO = 0xF,
    COMMAND_FIRST_PORTA_TARGET = 20,  // 20..254: tone portamento toward note (command - 20)
    COMMAND_PORTA_CONTINUE = 255,     // tone portamento on toward the last target
};

enum ExtendedCommand : uint8_t {
    EXTENDED_FINE_SLIDE_UP = 0x1,
    EXTENDED_FINE_SLIDE_DOWN = 0x2,
    EXTENDED_VIBRATO_WAVEFORM = 0x4,
    EXTENDED_PATTERN_LOOP = 0x6,
    EXTENDED_TREMOLO_WAVEFORM = 0x7,
    EXTENDED_RETRIGGER = 0x9,
    EXTENDED_FINE_VOLUME_UP = 0xA,
    EXTENDED_FINE_VOLUME_DOWN = 0xB,
    EXTENDED_NOTE_CUT = 0xC,
    EXTENDED_NOTE_DELAY = 0xD,
    EXTENDED_PATTERN_DELAY = 0xE,
};

// The tone-portamento target command for a note index (0..234), and the note a target command
// names.
constexpr uint8_t porta_target_command(uint8_t note) {
    return uint8_t(COMMAND_FIRST_PORTA_TARGET + note);
}
constexpr bool is_porta_target_command(uint8_t command) {
    return command >= COMMAND_FIRST_PORTA_TARGET && command != COMMAND_PORTA_CONTINUE;
}
constexpr uint8_t porta_target_note(uint8_t command) {
    return uint8_t(command - COMMAND_FIRST_PORTA_TARGET);
}

// The parameter byte of an extended command with its argument digit.
constexpr uint8_t extended_parameter(ExtendedCommand command, uint8_t digit) {
    return uint8_t(command << 4 | (digit & 15));
}
