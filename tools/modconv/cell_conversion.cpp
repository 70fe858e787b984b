#include "tools/modconv/cell_conversion.h"

#include <algorithm>
#include <vector>

#include "format/effect_commands.h"
#include "tools/modconv/period_table.h"

namespace modconv {

namespace {

enum TrackerCommand : uint8_t {
    ARPEGGIO = 0x0,
    PORTA_UP = 0x1,
    PORTA_DOWN = 0x2,
    TONE_PORTA = 0x3,
    VIBRATO = 0x4,
    TONE_PORTA_VOLUME_SLIDE = 0x5,
    VIBRATO_VOLUME_SLIDE = 0x6,
    TREMOLO = 0x7,
    SET_PAN = 0x8,
    SAMPLE_OFFSET = 0x9,
    VOLUME_SLIDE = 0xA,
    POSITION_JUMP = 0xB,
    SET_VOLUME = 0xC,
    PATTERN_BREAK = 0xD,
    EXTENDED = 0xE,
    SPEED_TEMPO = 0xF,
};

enum ExtendedCommand : uint8_t {
    FILTER = 0x0,
    FINE_PORTA_UP = 0x1,
    FINE_PORTA_DOWN = 0x2,
    GLISSANDO = 0x3,
    VIBRATO_WAVEFORM = 0x4,
    SET_FINETUNE = 0x5,
    PATTERN_LOOP = 0x6,
    TREMOLO_WAVEFORM = 0x7,
    PANNING_E8 = 0x8,
    RETRIGGER = 0x9,
    FINE_VOLUME_UP = 0xA,
    FINE_VOLUME_DOWN = 0xB,
    NOTE_CUT = 0xC,
    NOTE_DELAY = 0xD,
    PATTERN_DELAY = 0xE,
    INVERT_LOOP = 0xF,
};

constexpr uint8_t MAX_VOLUME = 64;
constexpr uint8_t MAX_INSTRUMENT = 31;
constexpr uint8_t LAST_ROW = 63;

uint8_t digits(uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(x << 4 | y);
}

// A tone portamento names its target as the command (20 + note) and must not start the note;
// without a note it continues toward the last target. The speed is always written out, since
// the target command would otherwise remember 0.
void set_tone_porta(PatternCell& out, uint8_t speed) {
    if (out.note != NO_NOTE) {
        out.command = static_cast<uint8_t>(COMMAND_TONE_PORTA_TARGET + out.note);
        out.note = NO_NOTE;
    } else {
        out.command = COMMAND_TONE_PORTA_CONTINUE;
    }
    out.parameter = speed;
}

void set(PatternCell& out, uint8_t command, uint8_t parameter) {
    out.command = command;
    out.parameter = parameter;
}

void convert_extended(PatternCell& out, uint8_t x, uint8_t y, uint8_t row_speed,
                      ConversionReport& report) {
    switch (x) {
        case FILTER:
            report.add(Approximation::FilterDropped);
            break;
        case GLISSANDO:
            if (y != 0) report.add(Approximation::GlissandoDropped);
            break;
        case SET_FINETUNE:
            // Sample finetunes are dropped as well, so only a non-zero finetune is lost here.
            if (y != 0) report.add(Approximation::FinetuneCommandDropped);
            break;
        case PANNING_E8:
            report.add(Approximation::PanningCommandDropped);
            break;
        case INVERT_LOOP:
            if (y != 0) report.add(Approximation::InvertLoopDropped);
            break;
        case VIBRATO_WAVEFORM:
        case TREMOLO_WAVEFORM: {
            // Waveform 3 (random) plays as square in the tracker; bit 2 (no restart) has no meaning
            // here because waveform positions never restart at a note.
            uint8_t wave = y & 3;
            if (wave == 3) wave = 2;
            if (wave == 1) report.add(Approximation::RampWaveform);
            set(out, COMMAND_EXTENDED, digits(x, wave));
            break;
        }
        case RETRIGGER:
            if (y == 0) break;
            if (2 * y < row_speed) report.add(Approximation::RetriggerOnce);
            set(out, COMMAND_EXTENDED, digits(x, y));
            break;
        case NOTE_DELAY:
            if (out.note == NO_NOTE) break;  // a delay without a note does nothing in the tracker
            if (y >= row_speed) {
                // The tracker never plays the note and the previous one sounds on; here the channel
                // would fall silent instead.
                report.add(Approximation::NoteDelayPastRow);
                out.note = NO_NOTE;
                break;
            }
            set(out, COMMAND_EXTENDED, digits(x, y));
            break;
        case PATTERN_DELAY:
            // The tracker repeats the row y more times; here y is the row's length in row times.
            if (y == 0) break;
            if (y == 15) report.add(Approximation::PatternDelayShortened);
            set(out, COMMAND_EXTENDED, digits(x, static_cast<uint8_t>(std::min(y + 1, 15))));
            break;
        default:  // fine slides, pattern loop, fine volume, note cut: the same here
            set(out, COMMAND_EXTENDED, digits(x, y));
            break;
    }
}

}  // namespace

PatternCell convert_cell(const TrackerCell& in, uint8_t row_speed, ChannelMemory& memory,
                         ConversionReport& report) {
    PatternCell out;
    // The cell has room for instruments up to 255, the sample tables for 31.
    out.instrument = in.instrument;
    if (in.instrument > MAX_INSTRUMENT) {
        report.add(Approximation::InstrumentOutOfRange);
        out.instrument = 0;
    }
    const NoteMapping note = note_for_period(in.period);
    out.note = note.index;
    if (note.clamped) {
        report.add(Approximation::PeriodClamped);
    } else if (note.index != NO_NOTE &&
               (note.index < FIRST_TRACKER_NOTE || note.index > LAST_TRACKER_NOTE)) {
        report.add(Approximation::NoteOutsideTrackerRange);
    }

    const uint8_t p = in.parameter;
    const auto x = static_cast<uint8_t>(p >> 4);
    const auto y = static_cast<uint8_t>(p & 15);
    switch (in.command) {
        case TONE_PORTA:
            if (p != 0) memory.tone_porta_speed = p;
            set_tone_porta(out, memory.tone_porta_speed);
            break;
        case TONE_PORTA_VOLUME_SLIDE:
            if (out.note != NO_NOTE) {
                // With a note it is the note that matters: it becomes the new target.
                if (p != 0) report.add(Approximation::TonePortaSlideWithNote);
                set_tone_porta(out, memory.tone_porta_speed);
            } else if (x != 0) {
                report.add(Approximation::TonePortaSlideUp);
                set(out, COMMAND_TONE_PORTA_VOLUME_SLIDE, 0);
            } else {
                set(out, COMMAND_TONE_PORTA_VOLUME_SLIDE, y);
            }
            break;
        case VIBRATO_VOLUME_SLIDE:
            if (x != 0) report.add(Approximation::VibratoSlideUp);
            set(out, COMMAND_VIBRATO_VOLUME_SLIDE, x != 0 ? 0 : y);
            break;
        case TREMOLO:
            // A digit of 0 repeats the channel's last one; here both are always taken as written.
            if (x != 0) memory.tremolo_speed = x;
            if (y != 0) memory.tremolo_depth = y;
            set(out, COMMAND_TREMOLO, digits(memory.tremolo_speed, memory.tremolo_depth));
            break;
        case SAMPLE_OFFSET:
            // Only a note uses the offset; 0 repeats the last one.
            if (p != 0) memory.sample_offset = p;
            if (out.note != NO_NOTE && memory.sample_offset != 0)
                set(out, COMMAND_SAMPLE_OFFSET, memory.sample_offset);
            break;
        case SET_VOLUME:
            set(out, COMMAND_SET_VOLUME,
                std::min(p, MAX_VOLUME));  // the tracker clamps, the format ignores
            break;
        case PATTERN_BREAK: {
            // Two decimal digits in the tracker, a plain row number here; past the last row the
            // tracker goes to row 0.
            auto row = static_cast<unsigned>(x * 10 + y);
            if (row > LAST_ROW) {
                report.add(Approximation::BreakPastLastRow);
                row = 0;
            }
            set(out, COMMAND_PATTERN_BREAK, static_cast<uint8_t>(row));
            break;
        }
        case EXTENDED:
            convert_extended(out, x, y, row_speed, report);
            break;
        case SPEED_TEMPO:
            if (p == 0) {
                report.add(
                    Approximation::SpeedZeroDropped);  // here speed 0 would hold the song for good
            } else {
                set(out, COMMAND_SPEED_OR_TEMPO, p);
            }
            break;
        case ARPEGGIO:  // with 0: nothing
        case PORTA_UP:
        case PORTA_DOWN:
        case VIBRATO:  // digits of 0 keep the last ones here too
        case SET_PAN:
        case VOLUME_SLIDE:
        case POSITION_JUMP:
        default:
            set(out, in.command, p);
            break;
    }
    return out;
}

namespace {

// A position jump takes over a break in the same row, since a break here would override the
// jump completely; exact when the tracker would have gone to row 0.
void drop_breaks_beside_a_jump(std::span<PatternCell> out, ConversionReport& report) {
    bool jump = false;
    bool had_break = false;
    uint8_t break_row = 0;  // in the tracker a jump resets it, a later break sets it
    for (const PatternCell& cell : out) {
        if (cell.command == COMMAND_POSITION_JUMP) {
            jump = true;
            break_row = 0;
        } else if (cell.command == COMMAND_PATTERN_BREAK) {
            had_break = true;
            break_row = cell.parameter;
        }
    }
    if (!jump || !had_break) return;
    for (PatternCell& cell : out) {
        if (cell.command == COMMAND_PATTERN_BREAK) set(cell, 0, 0);
    }
    if (break_row != 0) report.add(Approximation::JumpWithBreakRow);
}

bool is_pattern_delay(const PatternCell& c) {
    return c.command == COMMAND_EXTENDED && c.parameter >> 4 == EXTENDED_PATTERN_DELAY;
}

bool is_timing_command(const PatternCell& c) {
    return c.command == COMMAND_SPEED_OR_TEMPO || is_pattern_delay(c);
}

// Effects that fix moments of the row from the row time left when their channel is read.
bool uses_row_time(const PatternCell& c) {
    if (c.command == COMMAND_ARPEGGIO) return c.parameter != 0;
    if (c.command != COMMAND_EXTENDED) return false;
    const int x = c.parameter >> 4;
    return x == EXTENDED_RETRIGGER || x == EXTENDED_NOTE_CUT || x == EXTENDED_NOTE_DELAY;
}

// Whether a command read before a speed or tempo command (or a pattern delay) would see other
// row timing than the tracker gives it: the delay itself, timed effects, and the vibrato and
// tremolo that pace themselves by the tick length.
bool affected_by_a_later(const PatternCell& c, const PatternCell& timing) {
    if (uses_row_time(c)) return true;
    if (timing.command != COMMAND_SPEED_OR_TEMPO) return false;
    return is_pattern_delay(c) || c.command == COMMAND_VIBRATO || c.command == COMMAND_TREMOLO;
}

bool order_matters(std::span<const PatternCell> out) {
    for (size_t t = 0; t < out.size(); ++t) {
        if (!is_timing_command(out[t])) continue;
        for (size_t c = 0; c < t; ++c) {
            if (affected_by_a_later(out[c], out[t])) return true;
        }
    }
    return false;
}

// Speed, tempo and pattern delay set the row time for the channels read after them, and a speed
// or tempo command resets a delay read before it; in the tracker they act on the whole row. They
// do nothing channel by channel, so where the order matters they move to the earliest free
// command slots: speed and tempo first, then the delay.
void move_timing_commands_first(std::span<PatternCell> out, ConversionReport& report) {
    if (!order_matters(out)) return;
    std::vector<PatternCell> timing;
    for (const PatternCell& cell : out) {
        if (cell.command == COMMAND_SPEED_OR_TEMPO) timing.push_back(cell);
    }
    for (const PatternCell& cell : out) {
        if (is_pattern_delay(cell)) timing.push_back(cell);
    }
    for (PatternCell& cell : out) {
        if (is_timing_command(cell)) set(cell, 0, 0);
    }
    size_t next = 0;
    for (PatternCell& cell : out) {
        if (next == timing.size()) break;
        if (cell.command == 0 && cell.parameter == 0) {
            set(cell, timing[next].command, timing[next].parameter);
            ++next;
        }
    }
    if (order_matters(out)) report.add(Approximation::TimedEffectBeforeTiming);
}

// The tracker plays a row with a pattern delay once more per delay step and applies its fine
// slides and fine volume changes at the start of each of those plays; the engine lasts the row
// out and applies them once. The change they add up to is written instead, as far as a digit
// goes.
void add_up_fine_changes_under_a_delay(std::span<const TrackerCell> row, std::span<PatternCell> out,
                                       ConversionReport& report) {
    int plays = 1;
    for (const TrackerCell& cell : row) {
        if (cell.command == EXTENDED && cell.parameter >> 4 == PATTERN_DELAY)
            plays = (cell.parameter & 15) + 1;
    }
    if (plays == 1) return;
    for (PatternCell& cell : out) {
        const int x = cell.parameter >> 4, y = cell.parameter & 15;
        const bool fine = x == EXTENDED_FINE_SLIDE_UP || x == EXTENDED_FINE_SLIDE_DOWN ||
                          x == EXTENDED_FINE_VOLUME_UP || x == EXTENDED_FINE_VOLUME_DOWN;
        if (cell.command != COMMAND_EXTENDED || !fine || y == 0) continue;
        if (y * plays > 15) report.add(Approximation::FineChangeUnderDelayCut);
        cell.parameter = digits(uint8_t(x), uint8_t(std::min(y * plays, 15)));
    }
}

}  // namespace

void convert_row(std::span<const TrackerCell> row, std::span<PatternCell> out, SongMemory& memory,
                 ConversionReport& report) {
    // The last speed command of the row sets the ticks of this very row.
    for (const TrackerCell& cell : row) {
        if (cell.command == SPEED_TEMPO && cell.parameter != 0 && cell.parameter < 32)
            memory.speed = cell.parameter;
    }
    for (size_t c = 0; c < row.size(); ++c) {
        out[c] = convert_cell(row[c], memory.speed, memory.channels[c], report);
    }
    const std::span<PatternCell> cells = out.first(row.size());
    drop_breaks_beside_a_jump(cells, report);
    add_up_fine_changes_under_a_delay(row, cells, report);
    move_timing_commands_first(cells, report);
}

}  // namespace modconv
