// The intonation tool: its pitch estimate on sounds of known pitch, and the demo's tune in tune
// on both cards, each note within 10 cents of the UltraSound's own tuning (the median of its
// notes) and within 20 of the Sound Blaster's.
#include "tools/intonation/intonation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>

#include "tools/asset_file.h"
#include "tools/intonation/pitch.h"
#include "tools/samples.h"

namespace {

double cents(double measured, double wanted) {
    return 1200 * std::log2(measured / wanted);
}

// A sawtooth of `hz` with a few harmonics, `seconds` long at `rate_hz`, rounded to `levels`
// steps either side of 0 as a card's output would be.
std::vector<double> tone(double hz, double rate_hz, double seconds, int levels) {
    std::vector<double> samples;
    for (int i = 0; i < int(seconds * rate_hz); ++i) {
        double v = 0;
        for (int k = 1; k <= 5; ++k)
            v += std::sin(2 * std::numbers::pi * k * hz * i / rate_hz + k) / k;
        samples.push_back(std::round(v / 2 * levels));
    }
    return samples;
}

TEST(PitchEstimate, FindsTheFrequencyOfASteadyTone) {
    struct Case {
        const char* what;
        double hz, rate_hz, seconds;
        int levels;
        double expected_hz;  // what it is looked for near
        double within_cents;
    };
    const Case cases[] = {
        {"a tick of the pad on the UltraSound", 261.6256, 41'160, 0.016, 8'000, 270, 0.5},
        {"a low bass note on the UltraSound", 82.4069, 41'160, 0.2, 8'000, 80, 0.2},
        {"the lead's top note on the Sound Blaster", 880, 9'943.18, 0.2, 30, 860, 1},
        {"a tick of the pad on the Sound Blaster", 196, 9'943.18, 0.016, 30, 190, 3},
        {"a note 100 cents flat of the one expected", 415.3047, 41'160, 0.1, 8'000, 440, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> samples = tone(c.hz, c.rate_hz, c.seconds, c.levels);
        const auto hz = estimate_frequency(samples, c.rate_hz, c.expected_hz);
        ASSERT_TRUE(hz.has_value());
        EXPECT_NEAR(cents(*hz, c.hz), 0, c.within_cents);
    }
}

TEST(PitchEstimate, RefusesWhatHoldsNoSteadyPitch) {
    const std::vector<double> silence(4'000, 0.0);
    EXPECT_FALSE(estimate_frequency(silence, 41'160, 440));
    const std::vector<double> short_tone = tone(440, 41'160, 0.003, 8'000);
    EXPECT_FALSE(estimate_frequency(short_tone, 41'160, 440)) << "not two periods";
    std::vector<double> noise;
    uint32_t seed = 1;
    for (int i = 0; i < 4'000; ++i) {
        seed = seed * 1'103'515'245 + 12'345;
        noise.push_back(double(seed >> 16 & 0xFF) - 128);
    }
    EXPECT_FALSE(estimate_frequency(noise, 41'160, 440));
}

struct TuneIntonation : ::testing::Test {
    static Intonation measure(Card card) {
        const Bytes module =
            read_file(std::filesystem::path(FENWALDO_SOURCE_DIR) / "assets" / "tune.mod");
        BaseNotes base_notes;
        for (const Voice& voice : synthesise_voices())
            base_notes.emplace_back(voice.name, voice.base_note);
        return measure_intonation(module, card, base_notes);
    }
};

TEST_F(TuneIntonation, EveryNoteIsInTuneWithTheRestOnEachCard) {
    for (const auto& [card, limit] :
         {std::pair{Card::UltraSound, 10.0}, std::pair{Card::SoundBlaster, 20.0}}) {
        SCOPED_TRACE(card_name(card));
        const Intonation intonation = measure(card);
        std::map<std::string, int> notes_of;
        for (const NotePitch& note : intonation.notes) {
            ++notes_of[note.sample_name];
            EXPECT_LE(std::abs(note.cents_from_median), limit)
                << note.sample_name << " " << note.note << " at order " << note.order << " row "
                << note.row << ": " << note.cents << " cents, median " << intonation.median_cents;
        }
        // The bass, the pad's chords and the lead, and nothing of the drums.
        EXPECT_EQ(notes_of.size(), 3u);
        for (const char* voice : {"bass", "pad", "lead"}) EXPECT_GE(notes_of[voice], 100) << voice;
    }
}

// The bass's E-2 is index 46 (its base note D#2 at 47), frequency value 218: the GF1 steps
// 109/512 of a byte a frame, 41,160 frames a second, through a 106-byte cycle: 82.6674 Hz,
// 5.45 cents above 82.4069.
TEST_F(TuneIntonation, AWorkedNoteOnTheUltraSound) {
    const Intonation intonation = measure(Card::UltraSound);
    const auto e2 = std::find_if(intonation.notes.begin(), intonation.notes.end(),
                                 [](const NotePitch& n) { return n.note == "E-2"; });
    ASSERT_NE(e2, intonation.notes.end());
    EXPECT_EQ(e2->sample_name, "bass");
    EXPECT_NEAR(e2->hz, 109.0 / 512 * 41'160 / 106, 0.01);
    EXPECT_NEAR(e2->cents, 5.45, 0.2);
}

}  // namespace
