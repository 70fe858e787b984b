// The intonation of a module as a card plays it, note by note: each sustained note's pitch
// against equal temperament (A-4 = 440 Hz), and against the card's own tuning, the median of
// its notes. A card's pitch table and timer rate shift its whole tuning a little, which a
// listener does not hear as out of tune; notes that stray from the rest, they do.
//
// Each channel is rendered alone (solo_render.h) and every stretch of steady pitch of at least
// MIN_STRETCH_S is measured (pitch.h) without its first and last tenth; the stretches of one
// note at one pitch (an arpeggio's repeats of it, say) make one entry, their frequencies
// weighted by their lengths. Only looping samples are measured: a sample that plays once (a
// drum) holds no sustained note.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/intonation/solo_render.h"

constexpr double MIN_STRETCH_S = 0.015;

struct NotePitch {
    uint8_t channel = 0;
    uint16_t order = 0;
    uint16_t row = 0;
    uint8_t sample = 0;
    std::string sample_name;
    std::string note;  // as the sample sounds it: C-4, F#2, ...
    double length_s = 0;
    double hz = 0;
    double cents = 0;              // against equal temperament
    double cents_from_median = 0;  // against the card's own tuning
};

struct Intonation {
    Card card = Card::UltraSound;
    std::vector<NotePitch> notes;
    double median_cents = 0;
};

// The note each sample sounds at index 47: found by the sample's name among `base_notes`
// (name, note pairs), C-4 for the others.
using BaseNotes = std::vector<std::pair<std::string, std::string>>;

// Throws std::runtime_error when the module cannot be read or does not load.
Intonation measure_intonation(const std::vector<uint8_t>& module, Card card,
                              const BaseNotes& base_notes);

const char* card_name(Card card);
// The table of notes, then per sample the count and the lowest and highest distance from the
// card's median.
std::string intonation_table(const Intonation& intonation);
std::string intonation_summary(const Intonation& intonation);
