// Each rule in which the two paths play the same cell differently, with its effect on each:
// one row of the table per rule, played on the software mixer and on the UltraSound.
#include <gtest/gtest.h>

#include "tests/sound/gus_replay_fixture.h"
#include "tests/sound/replay_fixture.h"

namespace {

// The fixtures as plain rigs, so that one case can build one of each.
struct MixerRig : ReplayTest {
    MixerRig() { patterns.clear(8); }
    // googletest leaves TestBody pure virtual; the empty body lets the fixture be created as an
    // ordinary object.
    void TestBody() override {}
    // Puts `cell` on channel 0 of row 0 and runs the row's first interrupt.
    void play(Cell cell) {
        patterns.set(0, 0, 0, cell);
        // The row pointer has to be aimed at row 0 before read_row_now, which takes the row from
        // there.
        s.row_pointer = patterns.offset(0, 0, 0);
        read_row_now();
    }
    using ReplayTest::NOTE;
    using ReplayTest::ROW;
    using ReplayTest::run;
    using ReplayTest::s;
    using ReplayTest::SAMPLE;
    using ReplayTest::step_of;
    using ReplayTest::TICK;
};

// Offers the same play call as MixerRig. The using lines make the fixture's names public, so that
// the functions in the table can reach them.
struct GusRig : GusReplayTest {
    void TestBody() override {}
    void play(Cell cell) {
        set(0, 0, 0, cell);
        read_row_now();
    }
    using GusReplayTest::frequency;
    using GusReplayTest::NOTE;  // frequency value 206
    using GusReplayTest::ROW;
    using GusReplayTest::run;
    using GusReplayTest::s;
    using GusReplayTest::SAMPLE;
    using GusReplayTest::TICK;
};

// The text of rule up to its colon becomes the test's name, so it must differ from case to case.
// The two functions are plain pointers: their lambdas can capture nothing and get all they need
// from the rig.
struct RuleCase {
    const char* rule;
    void (*on_mixer)(MixerRig& mixer);
    void (*on_gus)(GusRig& gus);
};

// googletest finds this by the type's namespace and prints the rule in its messages instead of the
// raw bytes.
void PrintTo(const RuleCase& rule_case, std::ostream* out) {
    *out << rule_case.rule;
}

const RuleCase RULE_CASES[] = {
    {"notes: index 96 is past the mixer's steps, the last of the GF1's frequencies",
     [](MixerRig& m) {
         m.play({m.SAMPLE, 96, 0, 0});
         EXPECT_EQ(m.s.channels[0].step, STEP_NONE) << "no note started";
     },
     [](GusRig& g) {
         g.play({g.SAMPLE, 96, 0, 0});
         EXPECT_EQ(g.s.music[0].note, 96);
         EXPECT_EQ(g.frequency(0), 12);
     }},
    {"portamento_per_tick: 1 with 4 raises the step by 32 at once, the GF1 value 6 a tick",
     [](MixerRig& m) {
         m.play({m.SAMPLE, m.NOTE, 1, 4});
         EXPECT_EQ(m.s.channels[0].step, m.step_of(m.NOTE) + 32);
         m.run(m.TICK);
         // Still the same after a tick: the mixer slid once, in the interrupt that read the row.
         EXPECT_EQ(m.s.channels[0].step, m.step_of(m.NOTE) + 32);
     },
     [](GusRig& g) {
         g.play({g.SAMPLE, g.NOTE, 1, 4});
         EXPECT_EQ(g.frequency(0), 206);
         // play has already run one interrupt, so TICK - 1 more complete the first tick: 206 + 6 =
         // 212.
         g.run(g.TICK - 1);
         EXPECT_EQ(g.frequency(0), 212);
     }},
    {"tone_porta_units: speed 10 moves the step by 90, the GF1 value by 10",
     [](MixerRig& m) {
         m.play({m.SAMPLE, m.NOTE, uint8_t(20 + 40), 10});  // note 40 is lower: a smaller step
         EXPECT_EQ(m.s.channels[0].step, m.step_of(m.NOTE) - 90);
     },
     [](GusRig& g) {
         g.play({g.SAMPLE, g.NOTE, uint8_t(20 + 45), 10});  // 206 toward 231
         EXPECT_EQ(g.frequency(0), 216);
     }},
    {"tone_porta_slide_low_digit: 5 with 0x23 slides at 35 in the mixer, at 3 on the GF1",
     [](MixerRig& m) {
         m.play({m.SAMPLE, m.NOTE, 5, 0x23});
         // With the interrupt in play this makes 60, and 60 / 6 = 10 steps of volume.
         m.run(59);  // a step every 200 / 35 + 1 = 6 interrupts
         EXPECT_EQ(m.s.channels[0].volume, 40 - 10);
     },
     [](GusRig& g) {
         g.play({g.SAMPLE, g.NOTE, 5, 0x23});
         // Again 60 in all; 60 / 9 gives 6 whole steps, with the seventh due only at 63.
         g.run(59);  // a step every 25 / 3 + 1 = 9 interrupts
         EXPECT_EQ(g.s.channels[0].volume, 40 - 6);
     }},
    {"fine_slides: E13 leaves the mixer's step, raises the GF1 value by 9",
     [](MixerRig& m) {
         m.play({m.SAMPLE, m.NOTE, 0xE, 0x13});
         EXPECT_EQ(m.s.channels[0].step, m.step_of(m.NOTE));
     },
     [](GusRig& g) {
         g.play({g.SAMPLE, g.NOTE, 0xE, 0x13});
         EXPECT_EQ(g.frequency(0), 215);
     }},
    {"vibrato_rest_interrupts: the note's pitch returns for the row's last 2 or last 1",
     [](MixerRig& m) {
         m.play({m.SAMPLE, m.NOTE, 4, 0x8F});
         // After the interrupt in play, ROW - 3 more leave row_countdown at 2, the last point at
         // which the mixer still bends the note.
         m.run(m.ROW - 3);
         EXPECT_NE(m.s.channels[0].step, m.step_of(m.NOTE)) << "bent";
         m.run(1);
         EXPECT_EQ(m.s.channels[0].step, m.step_of(m.NOTE)) << "at row_countdown 1";
     },
     [](GusRig& g) {
         g.play({g.SAMPLE, g.NOTE, 4, 0x8F});
         // One interrupt further than in the mixer's case, and the bend is still there.
         g.run(g.ROW - 2);
         EXPECT_NE(g.frequency(0), 206) << "still bent at row_countdown 1";
         g.run(1);
         EXPECT_EQ(g.frequency(0), 206) << "at row_countdown 0";
     }},
};

class VoiceRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(VoiceRule, HasItsEffectOnEachPath) {
    // Both rigs are new for each case, so no state passes from one rule to the next.
    MixerRig mixer;
    GusRig gus;
    {
        // The trace ends with its block, so a failure is labelled with the path it happened on.
        SCOPED_TRACE("software mixer");
        GetParam().on_mixer(mixer);
    }
    {
        SCOPED_TRACE("UltraSound");
        GetParam().on_gus(gus);
    }
}

INSTANTIATE_TEST_SUITE_P(EachRule, VoiceRule, ::testing::ValuesIn(RULE_CASES),
                         [](const ::testing::TestParamInfo<RuleCase>& rule_case) {
                             // googletest takes only letters, digits and underscores in these
                             // names, so the text after the colon is cut off and the underscores
                             // dropped: fine_slides becomes fineslides. Without a colon the whole
                             // text would be used, and its spaces would make the name invalid.
                             const std::string rule = rule_case.param.rule;
                             std::string name;
                             for (char ch : rule.substr(0, rule.find(':')))
                                 if (ch != '_') name += ch;
                             return name;
                         });

}  // namespace
