/*
 * Tables of tracker cells are run through convert_cell and convert_row, and the native cells that
 * come out are compared with the expected ones. Each conversion also fills a ConversionReport,
 * which the tests read to see that a loss of meaning is counted and an exact conversion is not.
 * The first two suites convert cells one at a time, with fresh channel memory or with a short
 * history on one channel. The row tests convert four channels together, where a command on one
 * channel changes what is written for another. Memory and report carry over between calls, so the
 * table tests make new ones for each case.
 */
#include "tools/modconv/cell_conversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/tools/modconv/module_builder.h"

namespace modconv {
namespace {

using test::PERIOD_C2;
// The native cell holds a note index instead of a period, and the index falls as the pitch rises:
// period 57 becomes 12 and period 1712 becomes 71.
constexpr uint8_t C2 = 47;
// Marks a cell that starts no note. Zero cannot do this, because it is a real index: period 20 is
// clamped to it.
constexpr uint8_t NONE = 0xFF;
// The target is carried in the command byte, here 20 + 47 = 67, so the note field of such a cell
// is NONE. Starting at 20 keeps targets clear of the commands 0x0 to 0xF.
constexpr uint8_t TARGET_C2 = 20 + C2;  // tone portamento to C-2
// Stands in the command byte when a tone portamento has no note of its own and goes on towards the
// earlier target.
constexpr uint8_t CONTINUE = 255;

struct CommandCase {
    const char* name;
    // The fields are instrument, period, command and parameter; in the native cell the note index
    // takes the place of the period.
    TrackerCell in;
    PatternCell out;
    // Left empty, it says that the conversion is exact, and the test then demands a report with no
    // approximations at all.
    std::optional<Approximation> reported = std::nullopt;
    // Ticks in the row. It decides the retrigger and delay cases: E92 at speed 6 would sound again
    // at ticks 2 and 4, at speed 4 just at tick 2, and ED6 at speed 6 never comes due.
    uint8_t speed = 6;
};

// GoogleTest finds this through the type's namespace and prints the case's name as the parameter,
// instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const CommandCase& c) {
    return os << c.name;
}

// Each tracker command with fresh channel memory, at speed 6 unless said otherwise.
const CommandCase COMMAND_CASES[] = {
    {"arpeggio", {1, PERIOD_C2, 0x0, 0x37}, {1, C2, 0x0, 0x37}},
    {"nothing", {0, 0, 0x0, 0x00}, {0, NONE, 0x0, 0x00}},
    {"instrument 31", {31, 0, 0x0, 0x00}, {31, NONE, 0x0, 0x00}},
    {"instrument above 31",
     {0x20, PERIOD_C2, 0x0, 0x00},
     {0, C2, 0x0, 0x00},
     Approximation::InstrumentOutOfRange},
    {"note above the tracker octaves",
     {1, 57, 0x0, 0x00},
     {1, 12, 0x0, 0x00},
     Approximation::NoteOutsideTrackerRange},
    {"note below the tracker octaves",
     {1, 1712, 0x0, 0x00},
     {1, 71, 0x0, 0x00},
     Approximation::NoteOutsideTrackerRange},
    {"period beyond the table",
     {1, 20, 0x0, 0x00},
     {1, 0, 0x0, 0x00},
     Approximation::PeriodClamped},
    {"portamento up", {0, 0, 0x1, 0x05}, {0, NONE, 0x1, 0x05}},
    {"portamento down", {0, 0, 0x2, 0x05}, {0, NONE, 0x2, 0x05}},
    {"tone portamento with a note", {2, PERIOD_C2, 0x3, 0x08}, {2, NONE, TARGET_C2, 0x08}},
    {"tone portamento without a note", {0, 0, 0x3, 0x08}, {0, NONE, CONTINUE, 0x08}},
    {"tone portamento 300 with nothing remembered",
     {0, PERIOD_C2, 0x3, 0x00},
     {0, NONE, TARGET_C2, 0x00}},
    {"vibrato", {0, 0, 0x4, 0x37}, {0, NONE, 0x4, 0x37}},
    {"5xy slide down", {0, 0, 0x5, 0x03}, {0, NONE, 0x5, 0x03}},
    {"5xy slide up", {0, 0, 0x5, 0x30}, {0, NONE, 0x5, 0x00}, Approximation::TonePortaSlideUp},
    {"5xy both digits slide up",
     {0, 0, 0x5, 0x33},
     {0, NONE, 0x5, 0x00},
     Approximation::TonePortaSlideUp},
    {"5xy with a note",
     {1, PERIOD_C2, 0x5, 0x03},
     {1, NONE, TARGET_C2, 0x00},
     Approximation::TonePortaSlideWithNote},
    {"500 with a note", {1, PERIOD_C2, 0x5, 0x00}, {1, NONE, TARGET_C2, 0x00}},
    {"6xy slide down", {0, 0, 0x6, 0x04}, {0, NONE, 0x6, 0x04}},
    {"6xy slide up", {0, 0, 0x6, 0x40}, {0, NONE, 0x6, 0x00}, Approximation::VibratoSlideUp},
    {"tremolo", {0, 0, 0x7, 0x37}, {0, NONE, 0x7, 0x37}},
    {"set pan", {0, 0, 0x8, 0x80}, {0, NONE, 0x8, 0x80}},
    {"sample offset with a note", {1, PERIOD_C2, 0x9, 0x10}, {1, C2, 0x9, 0x10}},
    {"sample offset without a note", {0, 0, 0x9, 0x10}, {0, NONE, 0x0, 0x00}},
    {"volume slide down", {0, 0, 0xA, 0x0F}, {0, NONE, 0xA, 0x0F}},
    {"volume slide up", {0, 0, 0xA, 0x20}, {0, NONE, 0xA, 0x20}},
    {"position jump", {0, 0, 0xB, 0x05}, {0, NONE, 0xB, 0x05}},
    {"set volume", {0, 0, 0xC, 0x40}, {0, NONE, 0xC, 0x40}},
    {"set volume above 64 clamps", {0, 0, 0xC, 0x50}, {0, NONE, 0xC, 0x40}},
    {"pattern break decimal 15", {0, 0, 0xD, 0x15}, {0, NONE, 0xD, 15}},
    {"pattern break decimal 63", {0, 0, 0xD, 0x63}, {0, NONE, 0xD, 63}},
    {"pattern break digit above 9", {0, 0, 0xD, 0x0A}, {0, NONE, 0xD, 10}},
    {"pattern break past row 63",
     {0, 0, 0xD, 0x64},
     {0, NONE, 0xD, 0},
     Approximation::BreakPastLastRow},
    {"E0x filter", {0, 0, 0xE, 0x01}, {0, NONE, 0x0, 0x00}, Approximation::FilterDropped},
    {"E1x fine slide up", {0, 0, 0xE, 0x13}, {0, NONE, 0xE, 0x13}},
    {"E2x fine slide down", {0, 0, 0xE, 0x23}, {0, NONE, 0xE, 0x23}},
    {"E3x glissando on", {0, 0, 0xE, 0x31}, {0, NONE, 0x0, 0x00}, Approximation::GlissandoDropped},
    {"E30 glissando off", {0, 0, 0xE, 0x30}, {0, NONE, 0x0, 0x00}},
    {"E40 sine", {0, 0, 0xE, 0x40}, {0, NONE, 0xE, 0x40}},
    {"E41 ramp down", {0, 0, 0xE, 0x41}, {0, NONE, 0xE, 0x41}, Approximation::RampWaveform},
    {"E42 square", {0, 0, 0xE, 0x42}, {0, NONE, 0xE, 0x42}},
    {"E43 random plays square", {0, 0, 0xE, 0x43}, {0, NONE, 0xE, 0x42}},
    {"E46 square without restart", {0, 0, 0xE, 0x46}, {0, NONE, 0xE, 0x42}},
    {"E51 finetune",
     {0, 0, 0xE, 0x51},
     {0, NONE, 0x0, 0x00},
     Approximation::FinetuneCommandDropped},
    {"E50 finetune 0", {0, 0, 0xE, 0x50}, {0, NONE, 0x0, 0x00}},
    {"E6x pattern loop", {0, 0, 0xE, 0x62}, {0, NONE, 0xE, 0x62}},
    {"E71 tremolo ramp", {0, 0, 0xE, 0x71}, {0, NONE, 0xE, 0x71}, Approximation::RampWaveform},
    {"E77 tremolo random", {0, 0, 0xE, 0x77}, {0, NONE, 0xE, 0x72}},
    {"E8x", {0, 0, 0xE, 0x80}, {0, NONE, 0x0, 0x00}, Approximation::PanningCommandDropped},
    {"E93 at speed 6 retriggers once", {0, 0, 0xE, 0x93}, {0, NONE, 0xE, 0x93}},
    {"E92 at speed 6 would retrigger twice",
     {0, 0, 0xE, 0x92},
     {0, NONE, 0xE, 0x92},
     Approximation::RetriggerOnce},
    {"E92 at speed 4 retriggers once", {0, 0, 0xE, 0x92}, {0, NONE, 0xE, 0x92}, std::nullopt, 4},
    {"E90", {0, 0, 0xE, 0x90}, {0, NONE, 0x0, 0x00}},
    {"EAx fine volume up", {0, 0, 0xE, 0xA3}, {0, NONE, 0xE, 0xA3}},
    {"EBx fine volume down", {0, 0, 0xE, 0xB3}, {0, NONE, 0xE, 0xB3}},
    {"ECx note cut", {0, 0, 0xE, 0xC2}, {0, NONE, 0xE, 0xC2}},
    {"EDx note delay", {1, PERIOD_C2, 0xE, 0xD2}, {1, C2, 0xE, 0xD2}},
    {"EDx without a note", {1, 0, 0xE, 0xD2}, {1, NONE, 0x0, 0x00}},
    {"EDx past the row",
     {1, PERIOD_C2, 0xE, 0xD6},
     {1, NONE, 0x0, 0x00},
     Approximation::NoteDelayPastRow},
    {"EE0", {0, 0, 0xE, 0xE0}, {0, NONE, 0x0, 0x00}},
    {"EE1 repeats the row once", {0, 0, 0xE, 0xE1}, {0, NONE, 0xE, 0xE2}},
    {"EEE", {0, 0, 0xE, 0xEE}, {0, NONE, 0xE, 0xEF}},
    {"EEF", {0, 0, 0xE, 0xEF}, {0, NONE, 0xE, 0xEF}, Approximation::PatternDelayShortened},
    {"EF1 invert loop", {0, 0, 0xE, 0xF1}, {0, NONE, 0x0, 0x00}, Approximation::InvertLoopDropped},
    {"F00 stop", {0, 0, 0xF, 0x00}, {0, NONE, 0x0, 0x00}, Approximation::SpeedZeroDropped},
    {"F06 speed", {0, 0, 0xF, 0x06}, {0, NONE, 0xF, 0x06}},
    {"F7D tempo", {0, 0, 0xF, 0x7D}, {0, NONE, 0xF, 0x7D}},
};

class CommandConversion : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandConversion, ConvertsByMeaning) {
    const CommandCase& c = GetParam();
    ChannelMemory memory;
    ConversionReport report;
    EXPECT_EQ(convert_cell(c.in, c.speed, memory, report), c.out);
    if (c.reported) {
        // One of the expected kind and one in total together show that nothing else was reported.
        EXPECT_EQ(report.count(*c.reported), 1u);
        EXPECT_EQ(report.approximation_total(), 1u);
    } else {
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_EQ(report.approximation_total(), 0u) << report.approximation_lines().front();
    }
}

INSTANTIATE_TEST_SUITE_P(AllCommands, CommandConversion, testing::ValuesIn(COMMAND_CASES));

// Sequences on one channel, where a parameter of 0 repeats what the channel remembers.
struct MemoryCase {
    const char* name;
    std::vector<TrackerCell> in;
    // Earlier cells are there to fill the memory, so their own output is not compared.
    PatternCell last_out;
};

std::ostream& operator<<(std::ostream& os, const MemoryCase& c) {
    return os << c.name;
}

// A tremolo remembers its two digits separately: after 0x35, a parameter of 0x40 gives 0x45 and
// 0x02 gives 0x32. Command 5 with a note draws on the speed that command 3 left behind, and the
// latest speed wins, so 9 followed by 4 repeats 4.
const MemoryCase MEMORY_CASES[] = {
    {"300 with a note takes the last speed",
     {{0, 0, 0x3, 0x05}, {1, PERIOD_C2, 0x3, 0x00}},
     {1, NONE, TARGET_C2, 5}},
    {"300 without a note takes the last speed",
     {{1, PERIOD_C2, 0x3, 0x09}, {0, 0, 0x3, 0x04}, {0, 0, 0x3, 0x00}},
     {0, NONE, CONTINUE, 4}},
    {"5xy with a note takes the last speed",
     {{0, 0, 0x3, 0x07}, {1, PERIOD_C2, 0x5, 0x00}},
     {1, NONE, TARGET_C2, 7}},
    {"700 keeps both digits", {{0, 0, 0x7, 0x35}, {0, 0, 0x7, 0x00}}, {0, NONE, 0x7, 0x35}},
    {"7x0 keeps the depth", {{0, 0, 0x7, 0x35}, {0, 0, 0x7, 0x40}}, {0, NONE, 0x7, 0x45}},
    {"70y keeps the speed", {{0, 0, 0x7, 0x35}, {0, 0, 0x7, 0x02}}, {0, NONE, 0x7, 0x32}},
    {"900 repeats the last offset",
     {{1, PERIOD_C2, 0x9, 0x20}, {1, PERIOD_C2, 0x9, 0x00}},
     {1, C2, 0x9, 0x20}},
    {"an offset without a note is still remembered",
     {{0, 0, 0x9, 0x30}, {1, PERIOD_C2, 0x9, 0x00}},
     {1, C2, 0x9, 0x30}},
    {"900 with nothing remembered starts the note plainly",
     {{1, PERIOD_C2, 0x9, 0x00}},
     {1, C2, 0x0, 0x00}},
};

class ChannelMemoryConversion : public testing::TestWithParam<MemoryCase> {};

TEST_P(ChannelMemoryConversion, WritesRememberedParametersOut) {
    const MemoryCase& c = GetParam();
    ChannelMemory memory;
    ConversionReport report;
    PatternCell out;
    // The same memory goes through the whole sequence; a new one for each cell would leave a
    // parameter of 0 with nothing to repeat.
    for (const TrackerCell& cell : c.in) out = convert_cell(cell, 6, memory, report);
    EXPECT_EQ(out, c.last_out);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ChannelMemoryConversion, testing::ValuesIn(MEMORY_CASES));

std::vector<PatternCell> convert_one_row(const std::vector<TrackerCell>& row, SongMemory& memory,
                                         ConversionReport& report) {
    // The output needs its full size beforehand, as convert_row fills cells that already exist.
    // Memory and report belong to the caller, who can look at them afterwards or pass them on to
    // another row.
    std::vector<PatternCell> out(row.size());
    convert_row(row, out, memory, report);
    return out;
}

// The speed has to be found before the cells are converted, since a command on channel 0 is judged
// by a speed set on channel 2. With 3 ticks, E92 sounds again just at tick 2, so nothing is lost.
// The new speed then stays in the song's memory for later rows.
TEST(RowConversion, SpeedOfTheRowAppliesToEarlierChannels) {
    // E92 would retrigger twice at speed 6, but the row sets speed 3 on a later channel.
    SongMemory memory;
    ConversionReport report;
    convert_one_row({{0, 0, 0xE, 0x92}, {}, {0, 0, 0xF, 0x03}, {}}, memory, report);
    EXPECT_EQ(memory.speed, 3);
    EXPECT_EQ(report.count(Approximation::RetriggerOnce), 0u);
    // Tempo values leave the speed alone.
    convert_one_row({{0, 0, 0xF, 0x7D}, {}, {}, {}}, memory, report);
    EXPECT_EQ(memory.speed, 3);
}

TEST(RowConversion, JumpTakesOverABreakInTheSameRow) {
    struct Case {
        const char* name;
        std::vector<TrackerCell> row;
        // How often a break row other than 0 had to be given up for the jump. A break to row 0
        // costs nothing, because the jump lands there anyway.
        uint32_t lost_break_rows;
    };
    const Case cases[] = {
        // The tracker goes to order 5, row 10: here only the jump can stay.
        {"break after jump", {{0, 0, 0xB, 0x05}, {0, 0, 0xD, 0x10}, {}, {}}, 1},
        // A jump after the break resets the tracker's break row to 0: the jump alone is exact.
        {"break before jump", {{0, 0, 0xD, 0x10}, {0, 0, 0xB, 0x05}, {}, {}}, 0},
        {"break to row 0", {{0, 0, 0xB, 0x05}, {0, 0, 0xD, 0x00}, {}, {}}, 0},
    };
    for (const Case& c : cases) {
        SongMemory memory;
        ConversionReport report;
        const auto out = convert_one_row(c.row, memory, report);
        // The break must be gone even where dropping it is exact. The next check accepts the jump
        // on either channel, so it does not fix where the jump ends up.
        for (const PatternCell& cell : out) EXPECT_NE(cell.command, 0xD) << c.name;
        EXPECT_TRUE(out[0].command == 0xB || out[1].command == 0xB) << c.name;
        EXPECT_EQ(report.count(Approximation::JumpWithBreakRow), c.lost_break_rows) << c.name;
    }
}

// Speed, tempo and pattern delay move ahead of what depends on the row time, where free
// command slots allow.
TEST(RowConversion, TimingCommandsMoveAheadWhereTheOrderMatters) {
    const PatternCell none{0, NONE, 0, 0};
    // Builds a cell that holds a command but no instrument or note.
    auto cmd = [](uint8_t command, uint8_t parameter) {
        return PatternCell{0, NONE, command, parameter};
    };
    struct Case {
        const char* name;
        std::vector<TrackerCell> row;
        // The whole row is compared, so a command moved to the wrong channel fails as surely as a
        // wrong parameter.
        std::vector<PatternCell> out;
        uint32_t reported;
    };
    // Where the note cut sits on channel 0, the speed still moves from channel 2 to the free
    // channel 1 but cannot get ahead, so one approximation is reported. In the last case channel 1
    // is free too, but the speed already precedes the pattern delay and the volume slide does not
    // depend on it, so nothing moves.
    const Case cases[] = {
        {"a speed after a pattern delay would cancel it",
         {{0, 0, 0xE, 0xE5}, {}, {}, {0, 0, 0xF, 0x1F}},
         {cmd(0xF, 0x1F), cmd(0xE, 0xE6), none, none},
         0},
        {"speed moves ahead of a note cut",
         {{}, {0, 0, 0xE, 0xC2}, {0, 0, 0xF, 0x03}, {}},
         {cmd(0xF, 0x03), cmd(0xE, 0xC2), none, none},
         0},
        {"no free slot ahead of the note cut",
         {{0, 0, 0xE, 0xC2}, {}, {0, 0, 0xF, 0x03}, {}},
         {cmd(0xE, 0xC2), cmd(0xF, 0x03), none, none},
         1},
        {"a tempo after a vibrato",
         {{0, 0, 0x4, 0x37}, {0, 0, 0xA, 0x01}, {0, 0, 0xF, 0x7D}, {}},
         {cmd(0x4, 0x37), cmd(0xA, 0x01), cmd(0xF, 0x7D), none},
         1},
        {"speed ahead already, tempo behind the note cut",
         {{0, 0, 0xF, 0x03}, {0, 0, 0xE, 0xC2}, {}, {0, 0, 0xF, 0x7D}},
         {cmd(0xF, 0x03), cmd(0xE, 0xC2), cmd(0xF, 0x7D), none},
         1},
        {"speed and tempo ahead already",
         {{0, 0, 0xF, 0x03}, {0, 0, 0xF, 0x7D}, {0, 0, 0xE, 0xC2}, {}},
         {cmd(0xF, 0x03), cmd(0xF, 0x7D), cmd(0xE, 0xC2), none},
         0},
        {"nothing depends on the order",
         {{0, 0, 0xA, 0x01}, {}, {0, 0, 0xF, 0x03}, {0, 0, 0xE, 0xE1}},
         {cmd(0xA, 0x01), none, cmd(0xF, 0x03), cmd(0xE, 0xE2)},
         0},
    };
    for (const Case& c : cases) {
        SongMemory memory;
        ConversionReport report;
        EXPECT_EQ(convert_one_row(c.row, memory, report), c.out) << c.name;
        EXPECT_EQ(report.count(Approximation::TimedEffectBeforeTiming), c.reported) << c.name;
    }
}

TEST(RowConversion, BreakWithoutJumpStays) {
    SongMemory memory;
    ConversionReport report;
    const auto out = convert_one_row({{}, {}, {0, 0, 0xD, 0x32}, {}}, memory, report);
    // The tracker writes the row as two decimal digits, so 0x32 means row 32 and is stored as the
    // plain number 32.
    EXPECT_EQ(out[2], (PatternCell{0, NONE, 0xD, 32}));
}

// The tracker plays a delayed row 1 + y times and applies fine changes at each start; the
// engine applies them once, so what they add up to is written.
TEST(RowConversion, FineChangesUnderAPatternDelayAddUp) {
    struct Case {
        const char* name;
        TrackerCell fine;
        uint8_t delay;  // EEy on channel 2
        uint8_t written;
        // Expected count of reported cuts: 1 where the sum does not fit in the parameter's low
        // digit, which ends at 15.
        uint32_t cut;
    };
    // EB2 under EE2 is played 1 + 2 = 3 times, and 3 x 2 gives 0xB6. Five times 3 is exactly 15
    // and fits, while 12 times 2 is 24 and is cut to 15. The digit of a note cut is a tick and not
    // an amount, so it must not be multiplied.
    const Case cases[] = {
        {"EB2 played 3 times", {0, 0, 0xE, 0xB2}, 0xE2, 0xB6, 0},
        {"EA3 played 5 times reaches 15", {0, 0, 0xE, 0xA3}, 0xE4, 0xAF, 0},
        {"EB2 played 12 times is cut at 15", {0, 0, 0xE, 0xB2}, 0xEB, 0xBF, 1},
        {"E12 played twice", {0, 0, 0xE, 0x12}, 0xE1, 0x14, 0},
        {"E23 played 4 times", {0, 0, 0xE, 0x23}, 0xE3, 0x2C, 0},
        {"EE0 is no delay", {0, 0, 0xE, 0xB2}, 0xE0, 0xB2, 0},
        {"no delay", {0, 0, 0xE, 0xB2}, 0x00, 0xB2, 0},
        {"a note cut is not a fine change", {0, 0, 0xE, 0xC2}, 0xE2, 0xC2, 0},
    };
    for (const Case& c : cases) {
        SongMemory memory;
        ConversionReport report;
        // A delay of 0x00 makes the cell wholly empty, which keeps "no delay" apart from an
        // explicit EE0. The cast is needed because the conditional yields an int, which braces
        // will not narrow.
        const TrackerCell delay{0, 0, uint8_t(c.delay != 0 ? 0xE : 0), c.delay};
        // The delay sits on a later channel than the fine change, so the row's delay must be known
        // before channel 0 is written.
        const auto out = convert_one_row({c.fine, {}, delay, {}}, memory, report);
        EXPECT_EQ(out[0], (PatternCell{0, NONE, 0xE, c.written})) << c.name;
        EXPECT_EQ(report.count(Approximation::FineChangeUnderDelayCut), c.cut) << c.name;
    }
}

}  // namespace
}  // namespace modconv
