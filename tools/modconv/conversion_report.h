// What a conversion approximated or dropped, with counts, and why it failed if it did.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace modconv {

// Everything the target format cannot say exactly. Each one counts against --strict.
enum class Approximation {
    FinetuneDropped,
    SampleCut,
    SampleVolumeClamped,
    LoopClipped,
    PeriodClamped,
    InstrumentOutOfRange,
    NoteOutsideTrackerRange,
    TonePortaSlideUp,
    TonePortaSlideWithNote,
    VibratoSlideUp,
    SpeedZeroDropped,
    BreakPastLastRow,
    JumpWithBreakRow,
    TimedEffectBeforeTiming,
    FilterDropped,
    GlissandoDropped,
    FinetuneCommandDropped,
    PanningCommandDropped,
    InvertLoopDropped,
    RampWaveform,
    RetriggerOnce,
    NoteDelayPastRow,
    PatternDelayShortened,
    FineChangeUnderDelayCut,
    Flt8OddOrder,
    EffectStillOff,
    LoneInstrumentVolume,
    LoopNotUnrolled,
    ArpeggioPastTopNote,
    COUNT
};

class ConversionReport {
  public:
    void add(Approximation what, uint32_t count = 1) {
        counts_[static_cast<size_t>(what)] += count;
    }
    uint32_t count(Approximation what) const { return counts_[static_cast<size_t>(what)]; }
    uint32_t approximation_total() const;

    // Facts worth telling that change nothing audible ("6 channels widened to 8").
    void note(std::string text);  // a repeated text is kept once
    const std::vector<std::string>& notes() const { return notes_; }

    // How the effects were fitted to the card, one line per family ("4xy vibrato: 40 cells
    // fitted to the UltraSound, 3 still off ..."), and the cells that stay furthest off.
    void fitted(std::string line) { fitted_.push_back(std::move(line)); }
    const std::vector<std::string>& fitted_lines() const { return fitted_; }
    void worst_cell(std::string line) { worst_.push_back(std::move(line)); }
    const std::vector<std::string>& worst_cells() const { return worst_; }

    // One line per approximation that happened, e.g. "5xy slide up: 12 cells dropped to slide 0".
    std::vector<std::string> approximation_lines() const;

    // Set when the conversion failed: one line, no trailing newline.
    std::string error;

    // What was read and written, for the summary line.
    std::string source_format;  // "M.K., 4 channels, 31 samples"
    int pattern_count = 0;
    int song_length = 0;
    int channel_count = 0;  // written
    uint32_t output_size = 0;

  private:
    std::array<uint32_t, static_cast<size_t>(Approximation::COUNT)> counts_{};
    std::vector<std::string> notes_;
    std::vector<std::string> fitted_;
    std::vector<std::string> worst_;
};

std::string describe(Approximation what, uint32_t count);

}  // namespace modconv
