#include "tools/modconv/sample_tuning.h"

#include <cmath>
#include <vector>

#include "tools/modconv/period_table.h"
#include "tools/modconv/tracker_row.h"

namespace modconv {

namespace {

// Resampling costs a little: the top of the band and fresh 8-bit rounding. Below this a
// listener hears no difference in pitch, so the data is left alone.
constexpr double SMALLEST_CORRECTION_CENTS = 6;

// The rate the card plays a note index at, against the rate of the tracker's period; a sample
// stored at 2^(octaves_up) times its rate plays its notes that many octaves up.
double cents_off(Card card, uint8_t note, int period, int octaves_up) {
    const auto played_note = uint8_t(note - OCTAVE * octaves_up);
    const double played = card == Card::Gus
                              ? pitch_value_hz(card, gus_register_value(played_note, 0))
                              : pitch_value_hz(card, note_pitch_value(card, played_note));
    return 1200 * (std::log2(played / period_hz(period)) - octaves_up);
}

}  // namespace

std::array<double, 31> tuning_corrections(const TrackerModule& m, Card card, int octaves_up) {
    std::array<double, 31> sum{};
    std::array<int, 31> count{};
    std::vector<uint8_t> instrument(size_t(m.channel_count), 0);
    for (int i = 0; i < m.song_length; ++i) {
        const int p = m.orders[size_t(i)];
        for (int row = 0; row < ROWS_PER_PATTERN; ++row) {
            for (int c = 0; c < m.channel_count; ++c) {
                const TrackerCell& cell = m.cell(p, row, c);
                if (cell.instrument >= 1 && cell.instrument <= 31)
                    instrument[size_t(c)] = cell.instrument;
                const uint8_t sample = instrument[size_t(c)];
                const NoteMapping note = note_for_period(cell.period);
                if (sample == 0 || note.index == NO_NOTE || note.clamped) continue;
                // The tracker plays the period as written; finetune is resampled on its own.
                sum[size_t(sample - 1)] += cents_off(card, note.index, cell.period, octaves_up);
                ++count[size_t(sample - 1)];
            }
        }
    }
    std::array<double, 31> correction;
    correction.fill(1.0);
    for (size_t k = 0; k < 31; ++k) {
        if (count[k] == 0) continue;
        const double cents = -sum[k] / count[k];
        if (std::abs(cents) >= SMALLEST_CORRECTION_CENTS)
            correction[k] = std::pow(2.0, cents / 1200);
    }
    return correction;
}

}  // namespace modconv
