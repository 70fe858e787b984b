/*
 * Runs the whole conversion from input bytes to output bytes. convert_protracker reads the module,
 * has convert_tracker_module build the native one, refuses it under strict mode if anything was
 * approximated, and otherwise writes it out. Patterns are converted before samples, because the
 * choice of a higher sample rate depends on the converted notes. Storing the samples yields a
 * pitch factor for each, and the effect fitting comes last since it needs those factors together
 * with the final notes. One report passes through all the steps, with throwaway copies where a
 * result may be discarded.
 */
#include "tools/modconv/convert.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/modconv/cell_conversion.h"
#include "tools/modconv/effect_fitting.h"
#include "tools/modconv/finetune_resampling.h"
#include "tools/modconv/higher_rate.h"
#include "tools/modconv/loop_unrolling.h"
#include "tools/modconv/mod_reader.h"
#include "tools/modconv/module_writer.h"
#include "tools/modconv/sample_tuning.h"
#include "tools/modconv/tracker_row.h"

namespace modconv {

namespace {

constexpr uint32_t NO_LOOP_WORDS = 1;  // a loop of one word or less is the tracker's "no loop"

std::string describe_source(const TrackerModule& m) {
    std::string text;
    if (m.sample_count == 15) {
        text = "no tag";
    } else {
        // Bytes outside printable ASCII become '?', so a damaged tag cannot put control characters
        // into the summary line.
        for (char c : m.tag) text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    text += ", " + std::to_string(m.channel_count) +
            (m.channel_count == 1 ? " channel, " : " channels, ");
    text += std::to_string(m.sample_count) + " samples";
    return text;
}

// One pattern into `target`, 64 rows of `out_channels` cells.
void convert_pattern(const TrackerModule& in, int pattern, std::span<PatternCell> target,
                     int out_channels, SongMemory& memory, ConversionReport& report) {
    // Source rows are in.channel_count cells wide, target rows out_channels. With 6 channels
    // widened to 8, row 2 starts at target cell 16 and fills cells 16 to 21; cells 22 and 23 stay
    // as they were.
    const auto channels = static_cast<size_t>(in.channel_count);
    for (int row = 0; row < ROWS_PER_PATTERN; ++row) {
        std::span<const TrackerCell> source(&in.cell(pattern, row, 0), channels);
        convert_row(source, target.subspan(static_cast<size_t>(row * out_channels), channels),
                    memory, report);
    }
}

}  // namespace

// Lengths and loop points are bytes on the way in and 16-bit words on the way out. The loop is
// repaired against the full length first, then the sample is cut to the format's limit, and the
// loop is checked once more.
NativeSample convert_sample(const TrackerSample& s, ConversionReport& report) {
    NativeSample out;
    out.name = s.name;
    // The finetune is only reported here, not applied; store_samples resamples finetuned samples
    // before calling this.
    if ((s.finetune & 0x0F) != 0) report.add(Approximation::FinetuneDropped);
    out.volume = s.volume;
    if (s.volume > 64) {
        report.add(Approximation::SampleVolumeClamped);
        out.volume = 64;
    }

    uint32_t length = s.length;
    uint32_t loop_start = s.loop_start;
    // In bytes the threshold is 2, so a loop length of 2 becomes 0, meaning no loop, while 4 is
    // kept.
    uint32_t loop_length = s.loop_length > 2 * NO_LOOP_WORDS ? s.loop_length : 0;
    if (loop_length != 0 && loop_start + loop_length > length) {
        // Some early trackers stored the loop start in bytes rather than words.
        const uint32_t as_bytes = (loop_start / 2) & ~1u;
        // With length 1000, start 1200 and loop 400, the halved start is 600 and 600 + 400 just
        // fits, so 600 is taken. The mask keeps the start even, as it must become whole words.
        if (as_bytes + loop_length <= length) {
            loop_start = as_bytes;
            report.note("loop starts read as bytes, as early trackers stored them");
        } else {
            report.add(Approximation::LoopClipped);
            // The start stays and the loop ends with the sample: length 1000, start 800 and loop
            // 700 fail the halved reading too (400 + 700) and leave a loop of 200. A start at or
            // past the end leaves no loop.
            loop_length = loop_start < length ? length - loop_start : 0;
        }
    }
    if (length > MAX_SAMPLE_BYTES) {
        report.add(Approximation::SampleCut);
        length = MAX_SAMPLE_BYTES;
        // The inner min keeps the unsigned subtraction from wrapping when the loop starts beyond
        // the cut; the loop length is then 0.
        loop_length = std::min(loop_length, length - std::min(loop_start, length));
    }
    // Tested again because clipping or cutting can leave a loop of 2 bytes or less.
    if (loop_length <= 2 * NO_LOOP_WORDS) loop_length = 0;
    if (loop_length == 0) loop_start = 0;

    // Halving drops an odd last byte. The cut above has to come first, so that the narrowing to 16
    // bits loses nothing.
    out.length_words = static_cast<uint16_t>(length / 2);
    out.loop_start_words = static_cast<uint16_t>(loop_start / 2);
    out.loop_length_words = static_cast<uint16_t>(loop_length / 2);
    out.data.assign(s.data.begin(), s.data.begin() + std::min<std::ptrdiff_t>(
                                                         static_cast<std::ptrdiff_t>(s.data.size()),
                                                         out.length_words * 2));
    // If the sample holds fewer bytes than its stated length, the rest is filled with zeros, so
    // the data always matches length_words.
    out.data.resize(size_t{out.length_words} * 2, 0);
    return out;
}

namespace {

// Which samples a cell names; no other can sound.
std::array<bool, 31> named_samples(const TrackerModule& in) {
    // Instrument numbers start at 1, so instrument 1 marks index 0; 0 and numbers above 31 are
    // skipped. Every stored pattern is scanned, so a sample named only outside the song counts as
    // named.
    std::array<bool, 31> named{};
    for (const TrackerCell& c : in.cells) {
        if (c.instrument >= 1 && c.instrument <= 31) named[size_t(c.instrument - 1)] = true;
    }
    return named;
}

// The module's samples converted into `out`, each resampled by its finetune, by what the card's
// note tables miss on its notes and, if the song names it, stored at 2^octaves times its rate.
// `pitch_factors` gets how much faster than written each plays at the same note.
void store_samples(const TrackerModule& in, const ConversionOptions& options, int octaves,
                   NativeModule& out, std::array<double, 31>& pitch_factors,
                   ConversionReport& report) {
    const std::array<bool, 31> named = named_samples(in);
    const std::array<double, 31> tuning = tuning_corrections(in, options.card, octaves);
    uint32_t finetuned = 0, retuned = 0;
    for (int k = 0; k < in.sample_count; ++k) {
        const auto index = static_cast<size_t>(k);
        const TrackerSample& s = in.samples[index];
        const int finetune = signed_finetune(s.finetune);
        // Samples no cell names stay at their own rate and take up no extra card memory.
        const int stored_rate = named[index] ? 1 << octaves : 1;
        // There are 96 finetune steps to an octave. Finetune 4 with no tuning correction, stored
        // at twice the rate, gives 2^(4/96) / 2, about 0.515: slightly more than half the speed,
        // so nearly twice the bytes.
        const double pitch = std::pow(2.0, finetune / 96.0) * tuning[index] / stored_rate;
        pitch_factors[index] = 1.0;
        // The exact comparison works because an untouched sample multiplies and divides only by 1.
        // Finetune is tested separately, since a correction could cancel it out, and
        // convert_sample would then report the finetune as dropped.
        if (finetune == 0 && pitch == 1.0) {
            out.samples[index] = convert_sample(s, report);
            continue;
        }
        ResampledSample r = resample_sample(
            s, pitch, stored_rate > 1 ? ResamplingFilter::Gentle : ResamplingFilter::Steep);
        // The factor comes from the resampler's result rather than from `pitch`, and fit_effects
        // later uses it to compare pitches.
        pitch_factors[index] = r.pitch_factor;
        out.samples[index] = convert_sample(r.sample, report);
        if (finetune != 0) ++finetuned;
        if (tuning[index] != 1.0) ++retuned;
    }
    if (finetuned != 0) {
        report.note(std::to_string(finetuned) +
                    (finetuned == 1 ? " finetuned sample" : " finetuned samples") +
                    " resampled to its pitch");
    }
    if (retuned != 0) {
        report.fitted(std::to_string(retuned) + (retuned == 1 ? " sample" : " samples") +
                      " resampled by what the card's note tables miss on its notes");
    }
}

// Whether every sample the song names, stored at 2^octaves times its rate, keeps its whole
// length in the format.
bool fits_octaves_up(const TrackerModule& in, int octaves) {
    const std::array<bool, 31> named = named_samples(in);
    for (int k = 0; k < in.sample_count; ++k) {
        const auto index = static_cast<size_t>(k);
        // Widened to 64 bits before the shift so that a long sample cannot overflow. A 20,000-byte
        // sample fits one octave up (40,000) but not two (80,000).
        if (named[index] && uint64_t(in.samples[index].length) << octaves > MAX_SAMPLE_BYTES)
            return false;
    }
    return true;
}

}  // namespace

NativeModule convert_tracker_module(const TrackerModule& module, ConversionReport& report,
                                    const ConversionOptions& options) {
    // Works on a copy because unrolling loops rewrites the module. It has to happen before the
    // song length, orders and pattern count are taken over below.
    TrackerModule in = module;
    if (options.fit_effects) unroll_last_row_loops(in, report);
    NativeModule out;
    out.title = in.title;
    out.song_length = in.song_length;
    out.orders = in.orders;
    out.channel_count = in.channel_count <= 4 ? 4 : 8;
    out.resize_patterns(in.pattern_count);
    if (in.layout == PatternLayout::Flt8Halves) {
        report.note("FLT8 pattern halves joined into eight channels");
    } else if (in.channel_count != out.channel_count) {
        report.note(std::to_string(in.channel_count) + " channels widened to " +
                    std::to_string(out.channel_count));
    }
    if (in.sample_count == 15) report.note("old 15-sample module");

    // Walk the song in order so remembered parameters carry over as they would in playback.
    // A pattern is written as first met; later visits only advance the memory.
    std::vector<bool> written(static_cast<size_t>(in.pattern_count), false);
    const auto pattern_cells = static_cast<size_t>(ROWS_PER_PATTERN * out.channel_count);
    auto cells_of = [&](int pattern) {
        return std::span<PatternCell>(out.cells).subspan(
            static_cast<size_t>(pattern) * pattern_cells, pattern_cells);
    };
    // Receives the cells of repeat visits, which nobody reads.
    std::vector<PatternCell> scratch(pattern_cells);
    SongMemory memory;
    for (int i = 0; i < in.song_length; ++i) {
        const int pattern = in.orders[static_cast<size_t>(i)];
        if (!written[static_cast<size_t>(pattern)]) {
            convert_pattern(in, pattern, cells_of(pattern), out.channel_count, memory, report);
            written[static_cast<size_t>(pattern)] = true;
        } else {
            // For orders 0, 1, 0 the third entry converts pattern 0 again only for its effect on
            // `memory`. Its own report keeps the approximations from being counted twice.
            ConversionReport ignored;
            convert_pattern(in, pattern, scratch, out.channel_count, memory, ignored);
        }
    }
    // Patterns outside the song are kept, but nothing they would approximate is ever heard.
    int unused = 0;
    for (int p = 0; p < in.pattern_count; ++p) {
        if (written[static_cast<size_t>(p)]) continue;
        // Nothing plays before such a pattern, so each starts from the default speed and empty
        // channel memory.
        SongMemory fresh;
        ConversionReport ignored;
        convert_pattern(in, p, cells_of(p), out.channel_count, fresh, ignored);
        ++unused;
    }
    if (unused != 0) {
        report.note(std::to_string(unused) + (unused == 1 ? " pattern" : " patterns") +
                    " outside the song kept");
    }

    // Without fitting, samples are not resampled, so finetunes are reported as dropped and the
    // notes stay at their written octave.
    if (!options.fit_effects) {
        for (int k = 0; k < in.sample_count; ++k) {
            out.samples[static_cast<size_t>(k)] =
                convert_sample(in.samples[static_cast<size_t>(k)], report);
        }
        return out;
    }
    std::array<double, 31> pitch_factors{};
    // As high a rate as the song allows: four times where its notes can go two octaves up,
    // else twice, else as written.
    int octaves = options.card == Card::Gus ? MOST_OCTAVES_UP : 0;
    // Tries the highest rate first and steps down on any failed test. Leaving through the break
    // keeps the chosen octave count; running out leaves 0.
    for (; octaves > 0; --octaves) {
        if (!fits_octaves_up(in, octaves) || !notes_fit_octaves_up(out, octaves)) continue;
        // A rejected rate must leave no lines in the report. The samples and factors it wrote need
        // no undoing, as the next store_samples call overwrites them.
        ConversionReport trial = report;
        store_samples(in, options, octaves, out, pitch_factors, trial);
        if (card_memory_needed(out) > options.gus_memory_kb * 1024u) continue;
        report = std::move(trial);
        break;
    }
    if (octaves != 0) {
        // Notes move only once the rate is settled, because the checks in the loop need them as
        // first converted. Samples and notes must go up by the same number of octaves, or the song
        // would play at the wrong pitch.
        if (const uint32_t clamped = raise_octaves(out, octaves); clamped != 0)
            report.add(Approximation::ArpeggioPastTopNote, clamped);
        report.fitted(octaves == 1 ? "samples stored at twice their rate and played an octave up, "
                                     "for the card's interpolation"
                                   : "samples stored at four times their rate and played two "
                                     "octaves up, for the card's interpolation");
    } else {
        store_samples(in, options, 0, out, pitch_factors, report);
    }
    fit_effects(in, module.samples, out, pitch_factors,
                FitOptions{options.card, options.stereo_separation}, report);
    return out;
}

std::optional<std::vector<uint8_t>> convert_protracker(std::span<const uint8_t> input,
                                                       ConversionReport& report,
                                                       const ConversionOptions& options) {
    const std::optional<TrackerModule> tracker = read_tracker_module(input, report);
    if (!tracker) return std::nullopt;
    report.source_format = describe_source(*tracker);

    const NativeModule native = convert_tracker_module(*tracker, report, options);
    // Filled in before the strict check, so a refused module can still be summarised; only
    // output_size is left unset.
    report.pattern_count = native.pattern_count;
    report.song_length = native.song_length;
    report.channel_count = native.channel_count;
    // A single approximation is enough to refuse, including effects that were fitted but remain
    // too far off.
    if (options.strict && report.approximation_total() != 0) {
        const uint32_t n = report.approximation_total();
        report.error = "cannot be converted exactly (" + std::to_string(n) +
                       (n == 1 ? " approximation" : " approximations") + ") and strict mode is on";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes = write_native_module(native);
    report.output_size = static_cast<uint32_t>(bytes.size());
    return bytes;
}

}  // namespace modconv
