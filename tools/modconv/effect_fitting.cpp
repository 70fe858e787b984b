#include "tools/modconv/effect_fitting.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <vector>

#include "format/effect_commands.h"
#include "sound/state/sound_state.h"
#include "tools/modconv/engine_row.h"
#include "tools/modconv/tracker_row.h"

namespace modconv {

namespace {

constexpr double CENTS_PER_VOLUME_STEP = 3;  // about 1 dB (3.6 steps at half volume) ~ 10 cents
constexpr double CENTS_OFF = 10;             // beyond these a fitted cell counts as still off
constexpr double DB_OFF = 1;
// Interrupts played in trials before the fitting gives up on a song (hostile input: slow rows,
// every cell a slide); real modules take a few per cent of it.
constexpr uint64_t TRIAL_BUDGET = 400'000'000;
constexpr double NO_PITCH_CENTS = 1200;  // what a missing pitch counts as
constexpr double QUIETEST = 2;           // volume steps; quieter differences count as this
constexpr double FREE_CELL_CENTS = 5;    // a free cell within these is left free
constexpr double FREE_CELL_DB = 0.5;
constexpr uint8_t NO_TARGET = 0xFF;

struct Candidate {
    uint8_t command;
    uint8_t parameter;
};

// How far a course misses: over the row (root mean square) and on its worst tick.
struct Miss {
    double cents = 0;
    double db = 0;
    double worst_cents = 0;
    double worst_db = 0;
};

double cents_between(double a, double b) {
    return 1200.0 * std::log2(a / b);
}

double db_between(double a, double b) {
    return 20.0 * std::log10(std::max(a, QUIETEST) / std::max(b, QUIETEST));
}

// Squared distance of the two courses, pitch in cents where both sound, volume in steps.
// `miss`, if given, gets the root mean square of each over the row and the worst of each on a
// tick (the last moment, what the row leaves, is no tick of its own).
double distance(const Course& engine, const TrackerCourse& tracker, double factor, Miss* miss) {
    double sum = 0, cents = 0, db = 0, worst_cents = 0, worst_db = 0;
    int pitched = 0, heard = 0;
    const size_t ticks = tracker.hz.empty() ? 0 : tracker.hz.size() - 1;
    // Pitches mostly hold from one moment to the next: the last difference is kept.
    double last_engine = -1, last_tracker = -1, last_cents = 0;
    for (size_t j = 0; j < tracker.hz.size(); ++j) {
        const double te = engine.volume[j];
        const double tt = tracker.volume[j];
        if (tracker.hz[j] > 0 && tt > 0) {
            if (engine.hz[j] != last_engine || tracker.hz[j] != last_tracker) {
                last_engine = engine.hz[j];
                last_tracker = tracker.hz[j];
                // A course that falls silent is no way out of a wrong pitch.
                last_cents = last_engine > 0 ? cents_between(last_engine * factor, last_tracker)
                                             : NO_PITCH_CENTS;
            }
            const double c = last_cents;
            sum += c * c;
            cents += c * c;
            ++pitched;
            if (j < ticks) worst_cents = std::max(worst_cents, std::abs(c));
        }
        const double dv = (te - tt) * CENTS_PER_VOLUME_STEP;
        sum += dv * dv;
        if (miss && (te > 0 || tt > 0)) {  // trials need only the sum
            const double d = db_between(te, tt);
            db += d * d;
            ++heard;
            if (j < ticks) worst_db = std::max(worst_db, std::abs(d));
        }
    }
    if (miss) {
        miss->cents = pitched ? std::sqrt(cents / pitched) : 0;
        miss->db = heard ? std::sqrt(db / heard) : 0;
        miss->worst_cents = worst_cents;
        miss->worst_db = worst_db;
    }
    return sum;
}

// The effect families whose parameters are fitted, by the converted command.
enum class Family {
    None,
    Slide,
    TonePorta,
    Vibrato,
    TonePortaSlide,
    VibratoSlide,
    Tremolo,
    VolumeSlide,
    FineSlide,
    COUNT
};

Family family_of(const PatternCell& c) {
    if (c.command >= COMMAND_TONE_PORTA_TARGET) return Family::TonePorta;
    switch (c.command) {
        case 1:
        case 2:
            return Family::Slide;
        case 4:
            return Family::Vibrato;
        case 5:
            return Family::TonePortaSlide;
        case 6:
            return Family::VibratoSlide;
        case 7:
            return Family::Tremolo;
        case 10:
            return Family::VolumeSlide;
        case COMMAND_EXTENDED:
            return (c.parameter >> 4 == 1 || c.parameter >> 4 == 2) ? Family::FineSlide
                                                                    : Family::None;
        default:
            return Family::None;
    }
}

const char* family_name(Family f) {
    switch (f) {
        case Family::Slide:
            return "1xx/2xx slides";
        case Family::TonePorta:
            return "3xx tone portamento";
        case Family::Vibrato:
            return "4xy vibrato";
        case Family::TonePortaSlide:
            return "5xy tone portamento + volume slide";
        case Family::VibratoSlide:
            return "6xy vibrato + volume slide";
        case Family::Tremolo:
            return "7xy tremolo";
        case Family::VolumeSlide:
            return "Axy volume slides";
        case Family::FineSlide:
            return "E1x/E2x fine slides";
        default:
            return "other";
    }
}

// The candidate of least cost, the first of equals. A run of one command with consecutive
// parameters is searched coarse to fine: its cost rises away from the best rate, depth or
// volume, so steps of 16, then 4 around the best, then 1 find it with an eighth of the trials.
template <typename Cost>
Candidate best_candidate(const std::vector<Candidate>& list, Cost cost_of) {
    constexpr size_t LONG_RUN = 48;
    Candidate best{};
    double best_cost = 1e300;
    auto consider = [&](const Candidate& k, double cost) {
        if (cost < best_cost - 1e-9) {
            best_cost = cost;
            best = k;
        }
    };
    for (size_t i = 0; i < list.size();) {
        size_t end = i + 1;
        while (end < list.size() && list[end].command == list[i].command &&
               list[end].parameter == list[end - 1].parameter + 1)
            ++end;
        if (end - i < LONG_RUN) {
            for (; i < end; ++i) consider(list[i], cost_of(list[i]));
            continue;
        }
        // Within the run, parameters from `first` to `last`; costs kept so none is tried twice.
        const int first = list[i].parameter, last = list[end - 1].parameter;
        std::vector<double> known(size_t(last - first + 1), -1);
        auto cost_at = [&](int q) {
            double& c = known[size_t(q - first)];
            if (c < 0) c = cost_of(Candidate{list[i].command, uint8_t(q)});
            return c;
        };
        int centre = first;
        int from = first, to = last;
        for (const int step : {16, 4, 1}) {
            double run_best = 1e300;
            for (int q = from;; q = std::min(q + step, to)) {
                if (const double c = cost_at(q); c < run_best - 1e-9) {
                    run_best = c;
                    centre = q;
                }
                if (q == to) break;
            }
            from = std::max(first, centre - step);
            to = std::min(last, centre + step);
        }
        consider(Candidate{list[i].command, uint8_t(centre)}, cost_at(centre));
        i = end;
    }
    return best;
}

// The vibrato speeds to try on a row of `ticks` ticks and `interrupts` interrupts: the
// tracker's, and those whose pace on the card comes nearest to the tracker's from below and
// from above. The tracker moves its position on every tick but the first, `speed` of 64
// entries; the engine moves 2 of 128 every tick length / 2x interrupts through the whole row,
// so the same speed runs ahead of the tracker's.
std::vector<int> vibrato_speeds(const CardClock& clock, int ticks, uint32_t interrupts, int speed) {
    const double wanted = 2.0 * speed * std::max(ticks - 1, 0);
    const uint32_t tick = (clock.row_interrupts() & 0xFFFF) / uint32_t(std::max(clock.speed, 1));
    int below = 0, above = 0;
    double below_pace = -1, above_pace = 1e300;
    for (int s = 1; s <= 15; ++s) {
        const double pace = double(interrupts) / std::max<uint32_t>(tick / uint32_t(2 * s), 1);
        if (pace <= wanted && pace > below_pace) {
            below = s;
            below_pace = pace;
        }
        if (pace >= wanted && pace < above_pace) {
            above = s;
            above_pace = pace;
        }
    }
    std::vector<int> speeds = {std::clamp(speed, 1, 15)};
    for (const int s : {below, above}) {
        if (s != 0 && std::find(speeds.begin(), speeds.end(), s) == speeds.end())
            speeds.push_back(s);
    }
    return speeds;
}

// Slides up, then down, each at every speed.
void add_slides(std::vector<Candidate>& list) {
    for (const uint8_t command : {COMMAND_PORTAMENTO_UP, COMMAND_PORTAMENTO_DOWN})
        for (int q = 1; q <= 255; ++q) list.push_back({command, uint8_t(q)});
}

// `target_needed`: whether a later cell relies on the tone portamento target this cell sets;
// `target_note`: the note nearest to the tracker's target on the card (NO_TARGET if none).
std::vector<Candidate> candidates(Card card, const PatternCell& c, Family f, bool target_needed,
                                  uint8_t target_note, std::span<const int> vibrato_speeds) {
    std::vector<Candidate> list;
    const bool gus = card == Card::Gus;
    switch (f) {
        case Family::Slide:
            for (int q = 0; q <= 255; ++q) list.push_back({c.command, uint8_t(q)});
            break;
        case Family::TonePorta:
            for (int q = 1; q <= 255; ++q) list.push_back({c.command, uint8_t(q)});
            if (gus && (c.command == COMMAND_TONE_PORTA_CONTINUE || !target_needed)) {
                // The UltraSound's slides move every tick, as the tracker's portamento does;
                // its tone portamento moves once a row. A target command stays where a later
                // cell needs its target. Each command is one run of parameters, searched
                // coarse to fine.
                add_slides(list);
            }
            if (gus && c.command == COMMAND_TONE_PORTA_CONTINUE && target_note != NO_TARGET) {
                // Where slides took the place of the target, the last row can name it again
                // and land on it.
                for (int q = 1; q <= 255; ++q)
                    list.push_back({uint8_t(COMMAND_TONE_PORTA_TARGET + target_note), uint8_t(q)});
            }
            break;
        case Family::Vibrato:
            list.push_back({0, 0});
            for (const int v : vibrato_speeds)
                for (int d = 1; d <= 15; ++d) list.push_back({4, uint8_t(v << 4 | d)});
            break;
        case Family::TonePortaSlide:
        case Family::VibratoSlide:
            // The engine's pitch half may do nothing (no target yet, no vibrato command yet);
            // a plain volume slide is then the better half to keep.
            for (int r = 0; r <= (f == Family::TonePortaSlide && !gus ? 255 : 15); ++r)
                list.push_back({c.command, uint8_t(r)});
            for (int r = 0; r <= 15; ++r) list.push_back({10, uint8_t(r)});
            // Or the pitch half alone, at a speed or depth of its own; on the UltraSound also as
            // a slide, which moves every tick.
            if (f == Family::TonePortaSlide) {
                for (int q = 1; q <= 255; ++q)
                    list.push_back({COMMAND_TONE_PORTA_CONTINUE, uint8_t(q)});
                if (gus) add_slides(list);
            } else {
                for (const int v : vibrato_speeds)
                    for (int d = 1; d <= 15; ++d) list.push_back({4, uint8_t(v << 4 | d)});
            }
            break;
        case Family::Tremolo:
            list.push_back({c.command, c.parameter});
            for (int v = 0; v <= 64; ++v) list.push_back({COMMAND_SET_VOLUME, uint8_t(v)});
            break;
        case Family::VolumeSlide:
            for (int r = 0; r <= 15; ++r) list.push_back({10, uint8_t(r)});
            for (int r = 1; r <= 15; ++r) list.push_back({10, uint8_t(r << 4)});
            break;
        case Family::FineSlide:
            if (!gus) break;  // the software path has no fine slides
            for (int y = 0; y <= 15; ++y) {
                list.push_back({COMMAND_EXTENDED, uint8_t(0x10 | y)});
                list.push_back({COMMAND_EXTENDED, uint8_t(0x20 | y)});
            }
            break;
        default:
            break;
    }
    return list;
}

// What a cell without a command can carry to bring the card back in line with the tracker:
// nothing, a volume the tracker's row holds, or a nudge of the pitch (fine slides on the
// UltraSound, slides on the Sound Blaster). The nudges form a ladder from the furthest down to
// the furthest up whose cost falls towards the best and rises past it, so a walk downhill from
// the middle finds it in a few trials instead of trying them all. The first of equals wins.
template <typename Cost>
Candidate best_free_candidate(Card card, const TrackerCourse& target, Cost cost_of) {
    Candidate best{0, 0};
    const double still = cost_of(best);
    double best_cost = still;
    auto consider = [&](const Candidate& k, double cost) {
        if (cost < best_cost - 1e-9) {
            best_cost = cost;
            best = k;
        }
    };
    std::array<bool, MAX_VOLUME + 1> held{};
    for (const double v : target.volume)
        held[size_t(std::clamp(int(v), 0, int(MAX_VOLUME)))] = true;
    for (int v = 0; v <= MAX_VOLUME; ++v) {
        const Candidate k{COMMAND_SET_VOLUME, uint8_t(v)};
        if (held[size_t(v)]) consider(k, cost_of(k));
    }
    const bool gus = card == Card::Gus;
    const int rungs = gus ? 15 : 31;
    auto nudge = [&](int step) {  // step < 0 down, > 0 up
        const int q = std::abs(step);
        if (gus) return Candidate{COMMAND_EXTENDED, uint8_t((step > 0 ? 0x10 : 0x20) | q)};
        return Candidate{uint8_t(step > 0 ? 1 : 2), uint8_t(q)};
    };
    for (const int direction : {1, -1}) {
        double previous = still;
        for (int step = direction; std::abs(step) <= rungs; step += direction) {
            const double cost = cost_of(nudge(step));
            if (cost >= previous - 1e-9) break;
            consider(nudge(step), cost);
            previous = cost;
        }
    }
    return best;
}

struct FamilyTally {
    uint32_t fitted = 0;
    uint32_t off = 0;
    double worst = 0;
};

struct WorstCell {
    double score;
    int order, row, channel;
    Family family;
    Miss miss;
};

// Where the walk goes after a row: the tracker's breaks and jumps, taken once.
struct Position {
    int order = 0;
    int row = 0;
};

// The UltraSound note whose pitch, on a sample playing `factor` times faster than written,
// lies nearest to a tracker period's; NO_TARGET for no period.
uint8_t card_note_nearest(int period, double factor) {
    if (period <= 0) return NO_TARGET;
    const double want = period_hz(period);
    uint8_t best = NO_TARGET;
    double best_cents = 1e9;
    for (int n = FIRST_REGULAR_GUS_NOTE; n < int(GUS_NOTES); ++n) {
        const double hz = pitch_value_hz(Card::Gus, gus_register_value(uint8_t(n), 0)) * factor;
        const double cents = std::abs(cents_between(hz, want));
        if (cents < best_cents) {
            best_cents = cents;
            best = uint8_t(n);
        }
    }
    return best;
}

// Whether a tone portamento with volume slide follows `row` on the channel in the pattern
// before its next note or target: the one command that can only reach a target, not slide.
bool target_needed_later(const TrackerModule& m, int pattern, int row, int channel) {
    for (int r = row + 1; r < ROWS_PER_PATTERN; ++r) {
        const TrackerCell& t = m.cell(pattern, r, channel);
        if (t.period != 0) return false;
        if (t.command == 0x5) return true;
    }
    return false;
}

// Whether the channel's next command after `row` in the pattern, before its next note, is a
// vibrato.
bool vibrato_follows(const TrackerModule& m, int pattern, int row, int channel) {
    for (int r = row + 1; r < ROWS_PER_PATTERN; ++r) {
        const TrackerCell& t = m.cell(pattern, r, channel);
        if (t.command == 0x4 || t.command == 0x6) return true;
        if (t.period != 0 || t.command != 0 || t.parameter != 0) return false;
    }
    return false;
}

}  // namespace

int channel_pan(int channel, int separation) {
    const bool left = (channel % 4 == 0) || (channel % 4 == 3);
    const int s = std::clamp(separation, 0, 100);
    return left ? 8 - (8 * s + 50) / 100 : 8 + (7 * s + 50) / 100;
}

void fit_effects(const TrackerModule& in, std::span<const TrackerSample> written, NativeModule& out,
                 const std::array<double, 31>& pitch_factors, const FitOptions& options,
                 ConversionReport& report) {
    const Card card = options.card;
    const auto channels = size_t(in.channel_count);
    std::array<uint8_t, 32> sample_volumes{};
    for (size_t k = 0; k < 31; ++k) sample_volumes[k + 1] = out.samples[k].volume;
    const std::span<const TrackerSample> samples = written.first(size_t(in.sample_count));
    auto factor_of = [&](uint8_t instrument) {
        return instrument >= 1 && instrument <= 31 ? pitch_factors[instrument - 1] : 1.0;
    };

    std::vector<TrackerChannel> tracker(channels);
    std::vector<EngineChannel> engine(channels);
    EngineSong song;
    CardClock clock(card);
    int ticks_per_row = 6;
    std::vector<std::array<bool, ROWS_PER_PATTERN>> visited(size_t(in.pattern_count));
    std::set<int> orders_played;
    std::array<FamilyTally, size_t(Family::COUNT)> tally{};
    std::vector<WorstCell> worst;
    uint32_t lone_volumes = 0, lone_unwritten = 0, pans = 0;
    uint64_t trials = 0;
    Course trial_course;  // one for all trials, so that they allocate nothing
    bool out_of_time = false;
    const bool place_stereo = card == Card::Gus && options.stereo_separation > 0;

    Position at;
    while (at.order < in.song_length && orders_played.insert(at.order).second) {
        const int pattern = in.orders[size_t(at.order)];
        Position next{at.order + 1, 0};
        for (int row = at.row; row < ROWS_PER_PATTERN; ++row) {
            bool leave = false;
            int delay = 1;
            for (size_t c = 0; c < channels; ++c) {
                const TrackerCell& t = in.cell(pattern, row, int(c));
                const int x = t.parameter >> 4, y = t.parameter & 15;
                if (t.command == 0xF && t.parameter != 0) {
                    if (t.parameter < 32) {
                        ticks_per_row = t.parameter;
                        clock.set_speed(t.parameter);
                    } else {
                        clock.set_tempo(t.parameter);
                    }
                }
                if (t.command == 0xE && x == 0xE) delay = y + 1;
                if (t.command == 0xD) {
                    const int target = x * 10 + y;
                    next = {at.order + 1, target < ROWS_PER_PATTERN ? target : 0};
                    leave = true;
                }
                if (t.command == 0xB) {
                    next = {t.parameter < in.song_length ? t.parameter : 0, 0};
                    leave = true;
                }
            }
            const bool first_visit = !visited[size_t(pattern)][size_t(row)];
            visited[size_t(pattern)][size_t(row)] = true;
            const int ticks = ticks_per_row * delay;
            const uint32_t interrupts = clock.row_interrupts() * uint32_t(delay);
            std::vector<uint32_t> moments;
            for (int j = 0; j < ticks; ++j)
                moments.push_back(uint32_t((j + 0.5) * interrupts / ticks));
            moments.push_back(interrupts);

            for (size_t c = 0; c < channels; ++c) {
                const TrackerCell& t = in.cell(pattern, row, int(c));
                const TrackerCourse target = play_tracker_row(ticks, tracker[c], t, samples, delay);
                PatternCell& cell = out.cell(pattern, row, int(c));
                auto try_cell = [&](const PatternCell& trial, Miss* miss) {
                    EngineChannel ch = engine[c];
                    EngineSong s = song;
                    play_engine_row(clock, interrupts, ch, s, trial, sample_volumes, moments,
                                    trial_course);
                    return distance(trial_course, target, factor_of(ch.instrument), miss);
                };
                const Family family = family_of(cell);
                const bool free = cell.command == 0 && cell.parameter == 0;
                bool search = first_visit && family != Family::None;
                std::vector<Candidate> list;
                if (first_visit && free) {
                    // Most free cells already agree; only a miss is worth a command.
                    Miss as_is;
                    try_cell(cell, &as_is);
                    search = as_is.cents > FREE_CELL_CENTS || as_is.db > FREE_CELL_DB;
                } else if (search) {
                    list = candidates(
                        card, cell, family, target_needed_later(in, pattern, row, int(c)),
                        card_note_nearest(tracker[c].porta_target, factor_of(engine[c].instrument)),
                        vibrato_speeds(clock, ticks, interrupts, tracker[c].vibrato_speed));
                }
                if (trials > TRIAL_BUDGET) {
                    search = false;
                    list.clear();
                    out_of_time = true;
                }
                if (first_visit && (family != Family::None || free)) {
                    auto cost_of = [&](const Candidate& k) {
                        PatternCell trial = cell;
                        trial.command = k.command;
                        trial.parameter = k.parameter;
                        trials += interrupts;
                        return try_cell(trial, nullptr);
                    };
                    if (free && search) {
                        const Candidate chosen = best_free_candidate(card, target, cost_of);
                        cell.command = chosen.command;
                        cell.parameter = chosen.parameter;
                    } else if (!list.empty()) {
                        const Candidate chosen = best_candidate(list, cost_of);
                        cell.command = chosen.command;
                        cell.parameter = chosen.parameter;
                    }
                    if (free && cell.command == COMMAND_SET_VOLUME && t.instrument != 0 &&
                        t.period == 0)
                        ++lone_volumes;
                    if (free && cell.command == 0 && cell.note != EngineChannel::NO_NOTE_INDEX &&
                        vibrato_follows(in, pattern, row, int(c))) {
                        // The tracker starts a note's vibrato from the top of its waveform;
                        // the engine's position runs on unless a waveform command resets it.
                        cell.command = COMMAND_EXTENDED;
                        cell.parameter = uint8_t(0x40 | song.vibrato_wave);
                    }
                    if (free && cell.command == 0 && place_stereo) {
                        EngineChannel after = engine[c];
                        if (cell.instrument != 0) after.pan = 8;
                        const int want = channel_pan(int(c), options.stereo_separation);
                        if (after.pan != want) {
                            cell.command = COMMAND_SET_PAN;
                            cell.parameter = uint8_t(want << 4);
                            ++pans;
                        }
                    }
                    if (family != Family::None) {
                        Miss miss;
                        try_cell(cell, &miss);
                        FamilyTally& f = tally[size_t(family)];
                        ++f.fitted;
                        // Off on any tick is off: a row right on average can still be heard
                        // to swing or step where the tracker does not.
                        if (miss.worst_cents > CENTS_OFF || miss.worst_db > DB_OFF) {
                            ++f.off;
                            const double score =
                                std::max(miss.worst_cents / CENTS_OFF, miss.worst_db / DB_OFF);
                            f.worst = std::max(f.worst, score);
                            worst.push_back({score, at.order, row, int(c), family, miss});
                        }
                    }
                    if (!free && card == Card::Gus && t.instrument != 0 && t.period == 0) {
                        EngineChannel ch = engine[c];
                        EngineSong s = song;
                        play_engine_row(clock, interrupts, ch, s, cell, sample_volumes, moments);
                        if (ch.audible != tracker[c].volume) ++lone_unwritten;
                    }
                }
                play_engine_row(clock, interrupts, engine[c], song, cell, sample_volumes, {});
            }
            if (leave) break;
        }
        at = next;
    }

    if (out_of_time) {
        report.fitted(
            "fitting stopped part way (too much to try): the rest keeps its "
            "parameters as written");
    }
    const char* card_text = card == Card::Gus ? "the UltraSound" : "the Sound Blaster";
    for (size_t f = 1; f < size_t(Family::COUNT); ++f) {
        const FamilyTally& t = tally[f];
        if (t.fitted == 0) continue;
        std::string line = std::string(family_name(Family(f))) + ": " + std::to_string(t.fitted) +
                           (t.fitted == 1 ? " cell" : " cells") + " fitted to " + card_text;
        if (t.off != 0) {
            line += ", " + std::to_string(t.off) + " still off by more than 10 cents or 1 dB";
            report.add(Approximation::EffectStillOff, t.off);
        }
        report.fitted(line);
    }
    std::sort(worst.begin(), worst.end(),
              [](const WorstCell& a, const WorstCell& b) { return a.score > b.score; });
    for (size_t i = 0; i < worst.size() && i < 5; ++i) {
        const WorstCell& w = worst[i];
        char text[192];
        std::snprintf(
            text, sizeof text,
            "order %d, row %d, channel %d: %s, up to %.0f cents and %.1f dB off (%.0f and %.1f "
            "over the row)",
            w.order, w.row, w.channel + 1, family_name(w.family), w.miss.worst_cents,
            w.miss.worst_db, w.miss.cents, w.miss.db);
        report.worst_cell(text);
    }
    if (lone_volumes != 0)
        report.fitted("instrument without a note: " + std::to_string(lone_volumes) +
                      (lone_volumes == 1 ? " cell" : " cells") + " given an explicit volume");
    if (lone_unwritten != 0) report.add(Approximation::LoneInstrumentVolume, lone_unwritten);
    if (pans != 0)
        report.fitted("stereo: " + std::to_string(pans) + (pans == 1 ? " cell" : " cells") +
                      " place their channel left or right (" +
                      std::to_string(options.stereo_separation) + " % separation)");
}

}  // namespace modconv
