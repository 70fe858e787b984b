/*
 * Turns the counts a conversion gathers into readable text. Code that approximates something calls
 * add, which raises one slot of a counter array indexed by the Approximation value;
 * approximation_lines walks that array and has describe word each slot that is not zero. The same
 * counts feed approximation_total, which strict mode tests. Notes are kept apart from the counts,
 * so a note does not make a strict conversion fail.
 */
#include "tools/modconv/conversion_report.h"

#include <algorithm>

namespace modconv {

namespace {

// Exactly 1 takes the singular and everything else the plural, so 0 would read "0 cells".
std::string counted(uint32_t n, const char* singular, const char* plural) {
    return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

std::string cells(uint32_t n) {
    return counted(n, "cell", "cells");
}
std::string samples(uint32_t n) {
    return counted(n, "sample", "samples");
}

}  // namespace

// The switch names each enumerator and has no default, so a compiler that warns about unhandled
// enumerators can point at a new one that still lacks its text.
std::string describe(Approximation what, uint32_t n) {
    switch (what) {
        case Approximation::FinetuneDropped:
            return "finetune dropped: " + samples(n);
        // convert_sample counts this when a length exceeds MAX_SAMPLE_BYTES; the figure is spelled
        // out here, so the text has to follow that constant.
        case Approximation::SampleCut:
            return "samples longer than 65,534 bytes cut: " + samples(n);
        case Approximation::SampleVolumeClamped:
            return "sample volume above 64 set to 64: " + samples(n);
        case Approximation::LoopClipped:
            return "loop reaching past the sample end clipped: " + samples(n);
        case Approximation::PeriodClamped:
            return "periods beyond the note table: " + cells(n) + " set to its nearest end";
        case Approximation::InstrumentOutOfRange:
            return "instrument numbers above 31: " + cells(n) +
                   " set to keep the channel's instrument";
        case Approximation::NoteOutsideTrackerRange:
            return "notes outside the three tracker octaves (indexes 24..59): " + cells(n);
        case Approximation::TonePortaSlideUp:
            return "5xy slide up: " + cells(n) + " dropped to slide 0";
        case Approximation::TonePortaSlideWithNote:
            return "5xy with a note: " + cells(n) +
                   " kept the portamento to the note, volume slide dropped";
        case Approximation::VibratoSlideUp:
            return "6xy slide up: " + cells(n) + " dropped to slide 0";
        case Approximation::SpeedZeroDropped:
            return "F00 (stop): " + cells(n) + " dropped";
        case Approximation::BreakPastLastRow:
            return "pattern break past row 63: " + cells(n) + " set to row 0";
        // The unit is the row, because the jump and the break may sit in different channels and no
        // single cell stands for the loss.
        case Approximation::JumpWithBreakRow:
            return "position jump and pattern break in one row: " + counted(n, "row", "rows") +
                   " lost the break row";
        case Approximation::TimedEffectBeforeTiming:
            return "speed, tempo or pattern delay that could not move ahead of a channel's timed "
                   "effect in the same row: " +
                   counted(n, "row", "rows");
        case Approximation::FilterDropped:
            return "E0x filter: " + cells(n) + " dropped";
        case Approximation::GlissandoDropped:
            return "E3x glissando: " + cells(n) + " dropped";
        case Approximation::FinetuneCommandDropped:
            return "E5x finetune: " + cells(n) + " dropped";
        case Approximation::PanningCommandDropped:
            return "E8x: " + cells(n) + " dropped";
        case Approximation::InvertLoopDropped:
            return "EFx invert loop: " + cells(n) + " dropped";
        case Approximation::RampWaveform:
            return "E4x/E7x ramp-down waveform: " + cells(n) + " set to triangle";
        case Approximation::RetriggerOnce:
            return "E9x retrigger: " + cells(n) +
                   " retrigger once per row instead of every x ticks";
        case Approximation::NoteDelayPastRow:
            return "EDx delay past the end of the row: " + cells(n) + " dropped with their note";
        case Approximation::PatternDelayShortened:
            return "EEF pattern delay: " + cells(n) + " last 15 row times instead of 16";
        case Approximation::FineChangeUnderDelayCut:
            return "E1x/E2x/EAx/EBx under a pattern delay: " + cells(n) +
                   " change less than the tracker's repeats add up to (15 at most)";
        case Approximation::Flt8OddOrder:
            return "FLT8 order entries naming a second half: " + counted(n, "entry", "entries") +
                   " rounded down";
        // fit_effects adds to this once per effect family, so n is the sum over the families. The
        // limits quoted here repeat CENTS_OFF and DB_OFF in effect_fitting.cpp and must change
        // with them.
        case Approximation::EffectStillOff:
            return "effects the card cannot follow closely: " + cells(n) +
                   " still off by more than 10 cents or 1 dB (worst listed below)";
        case Approximation::LoneInstrumentVolume:
            return "instrument without a note beside an effect: " + cells(n) +
                   " keep the old volume on the UltraSound until the next volume change";
        case Approximation::LoopNotUnrolled:
            return "pattern loops ending on a pattern's last row: " + counted(n, "loop", "loops") +
                   " not rewritten (no room), their repeats are skipped";
        case Approximation::ArpeggioPastTopNote:
            return "arpeggio steps past B-3: " + cells(n) +
                   " stop at A#3 (samples at twice their rate, notes an octave up)";
        // COUNT only sizes the counter array. It leaves the switch for the fallback text below, as
        // a value outside the enum would.
        case Approximation::COUNT:
            break;
    }
    return "unknown approximation";
}

// A linear search drops repeats, which lets convert_sample note the same fact for several samples
// while the user reads it once. Notes keep the order in which they first came.
void ConversionReport::note(std::string text) {
    if (std::find(notes_.begin(), notes_.end(), text) == notes_.end())
        notes_.push_back(std::move(text));
}

// Sums occurrences, not kinds: 3 cut samples and 2 dropped filters give 5.
uint32_t ConversionReport::approximation_total() const {
    uint32_t total = 0;
    for (uint32_t c : counts_) total += c;
    return total;
}

// Lines come out in the order the enumerators are declared, so reordering the enum reorders the
// printed report.
std::vector<std::string> ConversionReport::approximation_lines() const {
    std::vector<std::string> lines;
    for (size_t i = 0; i < counts_.size(); ++i) {
        // The cast back is valid because the array has COUNT slots, which keeps i below COUNT.
        if (counts_[i] != 0) lines.push_back(describe(static_cast<Approximation>(i), counts_[i]));
    }
    return lines;
}

}  // namespace modconv
