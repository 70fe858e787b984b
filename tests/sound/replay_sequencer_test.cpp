/*
 * Drives sequencer_step interrupt by interrupt and checks which row comes next, when it is read
 * and what position is published. Most tests pass recording_play_row as the row reader; it appends
 * each position to rows_read, checks the row pointer and then plays the row. The list is shared by
 * the whole file because a reader receives nothing but the sound context, so it is cleared for
 * each test and for each play_rows call. By the time a step returns, the counters already name the
 * row to be read next.
 */
#include <string>
#include <utility>
#include <vector>

#include "tests/sound/replay_fixture.h"

namespace {

// Which rows the sequencer has read, as (order position, row), through a row reader that
// notes the position before handing over to play_row, and checks that the row pointer
// addresses that very row.
std::vector<std::pair<uint16_t, uint32_t>> rows_read;

// Relies on the sequencer moving on only after the reader returns, so the counters still name the
// row being read. With four channels a row has 16 bytes: pattern 1, row 5 lies at 1 x 64 x 16 + 5
// x 16 = 1,104.
void recording_play_row(SoundContext& sound) {
    const SoundState& s = sound.state;
    const uint32_t row_bytes = s.channel_count * 4u;
    EXPECT_EQ(s.row_pointer, s.order_table[s.sequencer.order_position] * 64 * row_bytes +
                                 s.sequencer.row_counter * row_bytes)
        << "order " << s.sequencer.order_position << " row " << s.sequencer.row_counter;
    rows_read.emplace_back(s.sequencer.order_position, s.sequencer.row_counter);
    play_row(sound);
}

class Sequencer : public ReplayTest {
  protected:
    Sequencer() { rows_read.clear(); }
    // Plays from the current position until `rows` more rows have been read, and returns
    // where each of them was.
    std::vector<std::pair<uint16_t, uint32_t>> play_rows(size_t rows) {
        // Stops right after the first interrupt of the last row asked for. If the countdown is not
        // zero on entry, the rest of the current row passes first without being recorded.
        rows_read.clear();
        while (rows_read.size() < rows) sequencer_step(sound, recording_play_row);
        return rows_read;
    }
    // Puts the song at a row as if the sequencer had got there.
    void go_to(uint16_t order, uint32_t row) {
        // Leaves row_countdown and the pending flags alone, so the row in progress still runs out
        // unless the caller clears the countdown. The order table has to be filled in before this
        // call, as the pointer is computed from it here.
        s.sequencer.order_position = order;
        s.sequencer.row_counter = row;
        const uint32_t row_bytes = s.channel_count * 4u;
        s.row_pointer = s.order_table[order] * 64 * row_bytes + row * row_bytes;
    }
};

TEST_F(Sequencer, FirstRowIsReadAfterOneFullRowAndPublishesRow1Order0) {
    patterns.clear(8);
    s.current_row = 7;  // the last published position stays until a row is read
    // The countdown starts at 1,200 and nothing is read until it has reached zero, so row 0 is
    // read on interrupt 1,201.
    run(ROW - 1);
    EXPECT_EQ(s.sequencer.row_counter, 0u);
    EXPECT_EQ(s.current_row, 7);
    EXPECT_EQ(s.timing.row_countdown, 1u);
    run(1);
    EXPECT_EQ(s.sequencer.row_counter, 0u);
    EXPECT_EQ(s.timing.row_countdown, 0u);
    run(1);  // reads row 0 and publishes the next row to be read
    EXPECT_EQ(s.current_row, 1);
    EXPECT_EQ(s.current_order, 0);
    EXPECT_EQ(s.current_pattern, 0);
    // The interrupt that reads the row also counts as its first, which makes the row last exactly
    // 1,200 interrupts.
    EXPECT_EQ(s.timing.row_countdown, ROW - 1);
    EXPECT_EQ(s.row_pointer, 16u);
}

TEST_F(Sequencer, AfterRow63OfOrder1TheNextPatternIsPublished) {
    patterns.clear(8);
    // Patterns that differ from their order positions, so that publishing one in place of the
    // other would fail.
    s.order_table[1] = 5;
    s.order_table[2] = 3;
    go_to(1, 63);
    EXPECT_EQ(play_rows(1), (std::vector<std::pair<uint16_t, uint32_t>>{{1, 63}}));
    EXPECT_EQ(s.current_row, 0);
    EXPECT_EQ(s.current_order, 2);
    EXPECT_EQ(s.current_pattern, 3);
    EXPECT_EQ(s.row_pointer, 3u * 1024);
}

TEST_F(Sequencer, OrderPositionWrapsAtSongLength) {
    patterns.clear(8);
    // Position 9 is then the last one, and the step after its row 63 goes to position 0, whose
    // pattern 4 starts at 4 x 1,024.
    s.song_length = 10;
    s.order_table[0] = 4;
    go_to(9, 63);
    play_rows(1);
    EXPECT_EQ(s.sequencer.order_position, 0);
    EXPECT_EQ(s.current_order, 0);
    EXPECT_EQ(s.current_pattern, 4);
    EXPECT_EQ(s.row_pointer, 4u * 1024);
}

TEST_F(Sequencer, HandlersRunOnEveryInterruptAndSeeTheInterruptsLeft) {
    // Static because a handler is a plain function pointer, which a lambda with captures cannot
    // become. It outlives the test, hence the clear.
    static std::vector<uint32_t> seen;
    seen.clear();
    // Slot 7 lies beyond the four channels of this song, yet its handler has to run too.
    s.sequencer.tick_handler[7] = [](SoundContext& context, uint16_t channel) {
        EXPECT_EQ(channel, 7);
        seen.push_back(context.state.timing.row_countdown);
    };
    run(3);
    // The countdown is lowered before the handlers run, so the first one sees 1,199 and not 1,200.
    EXPECT_EQ(seen, (std::vector<uint32_t>{ROW - 1, ROW - 2, ROW - 3}));
}

TEST_F(Sequencer, EightChannelRowsAre32BytesAndPatterns2048) {
    // A second builder over the same segment, because the fixture's own builder lays cells out for
    // four channels. The song state has to be switched to eight channels along with it.
    PatternBuilder wide(pc, PATTERN_SEGMENT, 8);
    s.channel_count = 8;
    s.channel_count_x2 = 16;
    wide.clear(4);
    s.order_table[1] = 3;
    wide.set(0, 0, 7, Cell{SAMPLE, NOTE, 12, 33});  // channel 7 is read
    play_rows(1);
    EXPECT_EQ(s.row_pointer, 32u);
    EXPECT_EQ(s.channels[7].volume, 33);
    EXPECT_EQ(s.channels[7].step, step_of(NOTE));
    go_to(0, 63);
    play_rows(1);
    EXPECT_EQ(s.row_pointer, 3u * 2048);
    wide.command(3, 0, 0, 13, 5);  // break to row 5 of the next order position
    play_rows(1);
    // The break leaves order 1 for order 2, which holds pattern 2: 4,096 + 5 x 32 = 4,256.
    EXPECT_EQ(s.row_pointer, 2u * 2048 + 5 * 32);
    wide.command(2, 5, 6, 14, 0x61);  // loop back to row 3
    // Set by hand, as no E60 in these patterns marks a loop start.
    s.sequencer.loop_row = 3;
    play_rows(1);
    EXPECT_EQ(s.row_pointer, 2u * 2048 + 3 * 32);
    wide.command(2, 3, 0, 11, 1);  // jump to order position 1 (pattern 3)
    play_rows(1);
    EXPECT_EQ(s.row_pointer, 3u * 2048);
}

TEST_F(Sequencer, SpeedZeroHoldsTheRowForAllButForever) {
    patterns.clear(8);
    patterns.command(0, 0, 0, 15, 0);
    patterns.set(0, 0, 1, Cell{SAMPLE, NOTE, 10, 0x0F});  // a slide keeps going meanwhile
    read_row_now();
    EXPECT_EQ(s.timing.row_length, 0xFFFFFFFFu);
    EXPECT_EQ(s.timing.row_countdown, 0xFFFFFFFEu);  // 2^32 - 1 interrupts in this row
    // Taken after the row's first interrupt, so the drop checked below comes from later interrupts
    // of the same long row.
    const uint16_t volume = s.channels[1].volume;
    run(100'000);
    EXPECT_EQ(s.current_row, 1);
    EXPECT_EQ(s.sequencer.row_counter, 1u);
    EXPECT_EQ(s.timing.row_countdown, 0xFFFFFFFEu - 100'000);
    EXPECT_LT(s.channels[1].volume, volume);
}

TEST_F(Sequencer, TempoCommandChangesRowLengthAndTick) {
    patterns.clear(8);
    patterns.command(0, 0, 0, 15, 150);
    read_row_now();
    EXPECT_EQ(s.sequencer.tempo, 150);
    EXPECT_EQ(s.timing.row_length, 1000u);
    // 1,000 / 6 rounded down; six ticks cover 996 of the row's 1,000 interrupts.
    EXPECT_EQ(s.timing.tick_interval, 166);
    EXPECT_EQ(s.timing.row_countdown, 999u);
    // With the interrupt that read row 0 this makes 1,000, so the countdown is at zero but row 1
    // is not read until the next one.
    run(999);
    EXPECT_EQ(s.sequencer.row_counter, 1u);
    run(1);
    EXPECT_EQ(s.sequencer.row_counter, 2u);
}

TEST_F(Sequencer, SpeedCommandKeepsTheTickInterval) {
    patterns.clear(8);
    patterns.command(0, 0, 0, 15, 3);
    read_row_now();
    EXPECT_EQ(s.sequencer.speed, 3);
    EXPECT_EQ(s.timing.row_length, 600u);
    EXPECT_EQ(s.timing.row_countdown, 599u);
    // Row length grows in step with speed, so the quotient stays the same: 1,200 / 6 = 600 / 3 =
    // 200. Tempo is what changes it.
    EXPECT_EQ(s.timing.tick_interval, TICK);
}

TEST_F(Sequencer, PatternLoopE60E62PlaysRows16To31ThreeTimes) {
    patterns.clear(8);
    patterns.command(0, 16, 2, 14, 0x60);
    patterns.command(0, 31, 3, 14, 0x62);
    std::vector<std::pair<uint16_t, uint32_t>> expected;
    for (uint32_t row = 0; row < 32; ++row) expected.emplace_back(0, row);
    // E62 goes back twice, so rows 16 to 31 are heard once on the way and twice more. In all 32 +
    // 2 x 16 + 32 + 1 = 97 rows are expected.
    for (int pass = 0; pass < 2; ++pass)
        for (uint32_t row = 16; row < 32; ++row) expected.emplace_back(0, row);
    for (uint32_t row = 32; row < 64; ++row) expected.emplace_back(0, row);
    expected.emplace_back(1, 0);
    s.timing.row_countdown = 0;
    EXPECT_EQ(play_rows(expected.size()), expected);
    // 0xFFFF means that no loop is running, so a later loop command starts its count afresh.
    EXPECT_EQ(s.sequencer.loop_counter, 0xFFFF);
}

// Flow control: the rows after a row holding jumps, breaks and loops.
struct FlowCase {
    std::string name;
    uint16_t order;  // where the commands' row is; the song has 8 positions, pattern = order
    uint32_t row;
    std::vector<Cell> cells;                          // channels 0.. of that row
    std::vector<std::pair<uint16_t, uint32_t>> next;  // the rows read after it
    // The last two members have defaults, so a case names them only when it needs a shorter song
    // or a loop start.
    uint16_t song_length = 8;
    uint32_t loop_row = 0;  // where an earlier E60 left the loop start
};

// The order position is settled first: a break means the next position and beats a jump, whichever
// comes first in the row. A loop back then replaces only the row. From position 1, a break to row
// 30 together with E61 and a loop start of 10 therefore leads to position 2, row 10.
TEST_F(Sequencer, FlowControlDecisionTable) {
    const std::vector<FlowCase> cases = {
        {"break", 0, 5, {{0, 0xFF, 13, 10}}, {{1, 10}, {1, 11}}},
        {"break row 63", 0, 5, {{0, 0xFF, 13, 63}}, {{1, 63}, {2, 0}}},
        {"break row above 63 is ignored", 0, 5, {{0, 0xFF, 13, 64}}, {{0, 6}}},
        {"break on the last position wraps", 7, 5, {{0, 0xFF, 13, 2}}, {{0, 2}}},
        {"break wraps at song_length", 3, 5, {{0, 0xFF, 13, 0}}, {{0, 0}}, 4},
        {"jump", 0, 5, {{0, 0xFF, 11, 6}}, {{6, 0}, {6, 1}}},
        {"jump backwards", 5, 63, {{0, 0xFF, 11, 2}}, {{2, 0}}},
        {"jump to song_length goes to 0", 2, 5, {{0, 0xFF, 11, 8}}, {{0, 0}}},
        {"jump then break: break wins", 2, 5, {{0, 0xFF, 11, 6}, {0, 0xFF, 13, 7}}, {{3, 7}}},
        {"break then jump: break wins", 2, 5, {{0, 0xFF, 13, 7}, {0, 0xFF, 11, 6}}, {{3, 7}}},
        {"later break overrides", 2, 5, {{0, 0xFF, 13, 7}, {0, 0xFF, 13, 9}}, {{3, 9}}},
        {"loop start alone goes on", 1, 20, {{0, 0xFF, 14, 0x60}}, {{1, 21}}},
        {"loop back", 1, 40, {{0, 0xFF, 14, 0x61}}, {{1, 10}, {1, 11}}, 8, 10},
        {"loop back with a break lands in the next pattern",
         1,
         40,
         {{0, 0xFF, 13, 30}, {0, 0xFF, 14, 0x61}},
         {{2, 10}, {2, 11}},
         8,
         10},
        {"loop back with a jump lands in the jump's pattern",
         1,
         40,
         {{0, 0xFF, 14, 0x61}, {0, 0xFF, 11, 5}},
         {{5, 10}},
         8,
         10},
        {"loop back on row 63 lands in the next pattern",
         1,
         63,
         {{0, 0xFF, 14, 0x61}},
         {{2, 10}, {2, 11}},
         8,
         10},
        {"loop back on the last position wraps to the first",
         7,
         63,
         {{0, 0xFF, 14, 0x61}},
         {{0, 10}},
         8,
         10},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.song_length = c.song_length;
        s.sequencer.loop_row = c.loop_row;
        // A loop case ends before its loop row comes round again, so the count it left must not
        // carry over into the next case.
        s.sequencer.loop_counter = 0xFFFF;
        patterns.clear(8);
        for (uint32_t channel = 0; channel < c.cells.size(); ++channel)
            patterns.set(c.order, c.row, channel, c.cells[channel]);
        go_to(c.order, c.row);
        s.timing.row_countdown = 0;
        // One row more than expected, because the row holding the commands is recorded first; it
        // is checked and removed before the comparison.
        auto read = play_rows(1 + c.next.size());
        EXPECT_EQ(read.front(), std::make_pair(c.order, c.row));
        read.erase(read.begin());
        EXPECT_EQ(read, c.next);
        // The flags must be used up on leaving the row, or a jump or break would act again on a
        // later one.
        EXPECT_EQ(s.sequencer.jump_pending + s.sequencer.break_pending + s.sequencer.loop_pending,
                  0);
    }
}

TEST_F(Sequencer, PublishesRowOrderPatternOfTheNextRow) {
    s.sequencer.row_counter = 17;
    s.sequencer.order_position = 3;
    s.order_table[3] = 9;
    publish_position(sound);
    EXPECT_EQ(s.current_row, 17);
    EXPECT_EQ(s.current_order, 3);
    EXPECT_EQ(s.current_pattern, 9);
}

}  // namespace
