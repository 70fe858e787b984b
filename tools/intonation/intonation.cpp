/*
 * Renders a module one channel at a time, measures the frequency of its steady stretches and turns
 * the results into text. measure_intonation gathers the stretches by note, averages them into
 * NotePitch entries, then sorts these and takes their median across the channels. Pitches are
 * handled as semitone numbers counted from C-0, with note names converted to and from them.
 * intonation_table and intonation_summary read the finished Intonation without changing it.
 */
#include "tools/intonation/intonation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <tuple>

#include "tools/intonation/pitch.h"

namespace {

constexpr int BASE_INDEX = 47;
constexpr double TRIMMED_SHARE = 0.1;

// Semitones above C-0 of "C-4", "F#2" ...
int semitone_of(const std::string& note) {
    // Each name takes two characters, so half the position is the semitone: A- is found at 18, and
    // A-4 becomes 9 + 48 = 57. A match at an odd position, such as "-C", straddles two names and
    // is refused.
    static const std::string letters = "C-C#D-D#E-F-F#G-G#A-A#B-";
    const size_t at = note.size() == 3 ? letters.find(note.substr(0, 2)) : std::string::npos;
    if (at == std::string::npos || at % 2 != 0 || note[2] < '0' || note[2] > '9')
        throw std::runtime_error("not a note: " + note);
    return int(at / 2) + 12 * (note[2] - '0');
}

std::string note_name(int semitone) {
    static const char* names[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                  "F#", "G-", "G#", "A-", "A#", "B-"};
    return std::string(names[semitone % 12]) + char('0' + semitone / 12);
}

double equal_tempered_hz(int semitone) {
    return 440 * std::exp2((semitone - semitone_of("A-4")) / 12.0);
}

std::string base_note_of(const std::string& name, const BaseNotes& base_notes) {
    for (const auto& [voice, note] : base_notes)
        if (voice == name) return note;
    return "C-4";
}

double median(std::vector<double> values) {
    // The list is empty when no note could be measured; the answer is then 0, as there is no
    // middle element to read.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

const char* card_name(Card card) {
    return card == Card::UltraSound ? "UltraSound" : "Sound Blaster";
}

Intonation measure_intonation(const std::vector<uint8_t>& module, Card card,
                              const BaseNotes& base_notes) {
    const ModuleShape shape = read_module_shape(module);
    Intonation intonation;
    intonation.card = card;
    for (int channel = 0; channel < shape.channels; ++channel) {
        const SoloRender render = render_solo(module, card, uint8_t(channel));
        // Per note and pitch: the summed length and the length-weighted sum of frequencies.
        std::map<std::tuple<uint16_t, uint16_t, uint8_t, uint8_t>, std::pair<double, double>> found;
        for (const SteadyPitch& stretch : render.stretches) {
            const double length_s = stretch.end_s - stretch.start_s;
            if (length_s < MIN_STRETCH_S || stretch.sample >= shape.loops.size() ||
                !shape.loops[stretch.sample])
                continue;
            // A higher index means a lower pitch, with the base note at 47. With base C-4 (48),
            // index 40 gives 48 + 47 - 40 = 55, which is G-4.
            const int semitone =
                semitone_of(base_note_of(shape.names[stretch.sample], base_notes)) + BASE_INDEX -
                stretch.note;
            const double trim_s = TRIMMED_SHARE * length_s;
            // Positions count from the first sample kept in the render, not from the start of the
            // machine's clock. The start rounds up and the end down, so neither reaches into the
            // trimmed parts. A render without sound has rate 0, which gives an empty range that is
            // skipped.
            const auto first =
                long(std::ceil((stretch.start_s + trim_s - render.start_s) * render.rate_hz));
            const auto last = long((stretch.end_s - trim_s - render.start_s) * render.rate_hz);
            if (first < 0 || last > long(render.sound.size()) || last <= first) continue;
            const std::span<const double> part(render.sound.data() + first, size_t(last - first));
            // The expected pitch steers the search, which reaches 240 cents either side, so a
            // sample's base note has to be right for its notes to be found.
            const auto hz = estimate_frequency(part, render.rate_hz, equal_tempered_hz(semitone));
            if (!hz) continue;
            // A new key starts at 0 and 0. The weight is the full length, not the trimmed one:
            // 0.02 s at 440 Hz and 0.06 s at 444 Hz give 35.44 / 0.08 = 443 Hz.
            auto& [length, weighted] =
                found[{stretch.order, stretch.row, stretch.note, stretch.sample}];
            length += length_s;
            weighted += *hz * length_s;
        }
        for (const auto& [key, sums] : found) {
            const auto& [order, row, note, sample] = key;
            NotePitch pitch;
            pitch.channel = uint8_t(channel);
            pitch.order = order;
            pitch.row = row;
            pitch.sample = sample;
            pitch.sample_name = shape.names[sample];
            const int semitone =
                semitone_of(base_note_of(pitch.sample_name, base_notes)) + BASE_INDEX - note;
            pitch.note = note_name(semitone);
            pitch.length_s = sums.first;
            pitch.hz = sums.second / sums.first;
            pitch.cents = 1200 * std::log2(pitch.hz / equal_tempered_hz(semitone));
            intonation.notes.push_back(pitch);
        }
    }
    std::sort(intonation.notes.begin(), intonation.notes.end(), [](const auto& a, const auto& b) {
        return std::tie(a.order, a.row, a.channel, a.note) <
               std::tie(b.order, b.row, b.channel, b.note);
    });
    std::vector<double> cents;
    for (const NotePitch& note : intonation.notes) cents.push_back(note.cents);
    intonation.median_cents = median(cents);
    // This takes a second pass, since the median is not known until the last channel's notes are
    // in.
    for (NotePitch& note : intonation.notes)
        note.cents_from_median = note.cents - intonation.median_cents;
    return intonation;
}

std::string intonation_table(const Intonation& intonation) {
    std::string out = std::string(card_name(intonation.card)) +
                      "\n ch order row  sample        note     ms        Hz   cents  from median\n";
    char line[128];
    for (const NotePitch& n : intonation.notes) {
        std::snprintf(line, sizeof line, "%3d %5d %3d  %-12s  %-4s %6.0f %9.2f %+7.1f  %+7.1f\n",
                      n.channel, n.order, n.row, n.sample_name.c_str(), n.note.c_str(),
                      1000 * n.length_s, n.hz, n.cents, n.cents_from_median);
        out += line;
    }
    return out + intonation_summary(intonation);
}

std::string intonation_summary(const Intonation& intonation) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "%s: %zu notes, median %+.1f cents against equal temperament\n",
                  card_name(intonation.card), intonation.notes.size(), intonation.median_cents);
    std::string out = line;
    std::map<std::string, std::vector<double>> by_sample;
    for (const NotePitch& n : intonation.notes)
        by_sample[n.sample_name].push_back(n.cents_from_median);
    for (const auto& [name, cents] : by_sample) {
        // Each list got a first value when its name was added, so it is never empty and both
        // iterators can be read.
        const auto [low, high] = std::minmax_element(cents.begin(), cents.end());
        std::snprintf(line, sizeof line,
                      "  %-12s %4zu notes, from the median %+6.1f .. %+6.1f cents\n", name.c_str(),
                      cents.size(), *low, *high);
        out += line;
    }
    return out;
}
