// The tune for a virtual day through the whole machine, on each path (an hour in unoptimised
// and sanitized builds): the song keeps stepping through its rows and wrapping round at its
// end, every pass of the song takes the same number of interrupts, no field strays out of its
// range, sound_shutdown gives every block back, and the system clock runs at the rate the
// driver's hand-over gives it: 65,536 / (120 x 548), 0.34 % slow, under the mixer, and
// 65,536 / (954 x 17), 4.04 times its rate, under the UltraSound driver, past midnight and on.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/bios.h"
#include "platform/gf1.h"
#include "platform/sound_blaster.h"
#include "sound/core/sound.h"
#include "sound/drivers/gus_driver.h"
#include "sound/drivers/mixer.h"
#include "tests/robust/robust_rig.h"

namespace {

constexpr VirtualTime ONE_HOUR = 3600 * TIME_UNITS_PER_SECOND;
constexpr uint32_t STANDARD_DIVISOR = 65536;  // the system clock's own rate, 18.2 a second

struct Day {
    uint64_t interrupts = 0;   // timer interrupts while the tune played
    uint64_t lost = 0;         // raised but not delivered
    uint32_t first_tick = 0;   // the BIOS's count when the tune started
    uint64_t clock_ticks = 0;  // its count over the run, its midnights undone
    uint32_t midnights = 0;    // times the count wrapped
    bool midnight_flag = false;
    uint64_t rows = 0;    // rows published
    uint64_t passes = 0;  // whole passes of the song, from its first row to the next
    uint64_t shortest_pass = UINT64_MAX;  // in interrupts
    uint64_t longest_pass = 0;
    uint64_t fewest_rows = UINT64_MAX;  // in a pass
    uint64_t most_rows = 0;
    uint64_t out_of_range = 0;  // interrupts after which some field was out of range
    bool memory_back = false;
    bool vector_back = false;
};

bool in_range(const SoundState& s) {
    bool ok = s.song_length == 10 && s.sequencer.order_position < s.song_length &&
              s.sequencer.row_counter < 64 && s.current_order < s.song_length &&
              s.current_row < 64 && s.current_pattern == s.order_table[s.current_order] &&
              s.timing.row_countdown < s.timing.row_length;
    for (size_t c = 0; c < MUSIC_CHANNELS; ++c)
        ok &= s.channels[c].volume <= 64 && s.channels[c].instrument <= 31 &&
              s.music[c].vibrato.position < 256 && s.music[c].tremolo.position < 128;
    return ok;
}

// Output the host would collect; dropped here so a day of it does not pile up.
void drain_output(Machine& machine) {
    if (machine.sound_blaster()) machine.sound_blaster()->collect();
    if (machine.gf1()) machine.gf1()->collect();
}

Day play_for(Card card, VirtualTime duration) {
    TemporaryFolder folder;
    write_program_file(folder, demo_tune(), TUNE_OFFSET);
    RigConsole console;
    Machine machine(machine_config(card, folder.path(), console));
    Day day;
    uint16_t psp = 0;
    machine.run([&](Pc& pc) {
        psp = pc.psp_segment();
        auto sound = std::make_unique<SoundContext>(pc);
        const SoundState& s = sound->state;
        ASSERT_EQ(load_demo_tune(pc, *sound), LOAD_OK);
        const FarPtr system_timer = pc.get_vector(8);
        sound_start(*sound, 0);

        const uint64_t delivered = machine.timer_interrupts_delivered();
        const uint64_t raised = machine.timer_interrupts_raised();
        uint32_t ticks = day.first_tick = machine.bios_tick_count();
        uint16_t row = s.current_row, order = s.current_order;
        std::optional<uint64_t> pass_start;
        uint64_t rows_in_pass = 0;
        const VirtualTime end = machine.now() + duration;
        while (machine.now() < end) {
            pc.idle();
            const uint64_t n = machine.timer_interrupts_delivered() - delivered;
            day.out_of_range += !in_range(s);
            const uint32_t now_ticks = machine.bios_tick_count();
            if (now_ticks < ticks) {
                ++day.midnights;
                day.clock_ticks += now_ticks + Bios::TICKS_PER_DAY - ticks;
            } else {
                day.clock_ticks += now_ticks - ticks;
            }
            ticks = now_ticks;
            if (s.current_row != row || s.current_order != order) {
                row = s.current_row;
                order = s.current_order;
                ++day.rows;
                if (row == 0 && order == 0) {
                    if (pass_start) {
                        ++day.passes;
                        day.shortest_pass = std::min(day.shortest_pass, n - *pass_start);
                        day.longest_pass = std::max(day.longest_pass, n - *pass_start);
                        day.fewest_rows = std::min(day.fewest_rows, rows_in_pass);
                        day.most_rows = std::max(day.most_rows, rows_in_pass);
                    }
                    pass_start = n;
                    rows_in_pass = 0;
                }
                ++rows_in_pass;
            }
            if ((n & 0xFFFF) == 0) drain_output(machine);
        }
        day.interrupts = machine.timer_interrupts_delivered() - delivered;
        day.lost = machine.timer_interrupts_raised() - raised - day.interrupts;
        day.midnight_flag = machine.bios_midnight_flag();
        sound_shutdown(*sound, 0);
        day.vector_back = pc.get_vector(8) == system_timer;
        day.memory_back = blocks_beyond_program(pc, psp) == 0;
        pc.dos_exit(0);
    });
    expect_nothing_held(machine, psp);
    return day;
}

struct PathCase {
    Card card;
    uint16_t divisor;
    uint16_t chain_interval;
};

const VirtualTime RUN_LENGTH = VirtualTime(FENWALDO_LONG_RUN_MINUTES) * 60 * TIME_UNITS_PER_SECOND;

void expect_a_good_day(const PathCase& c, const Day& day, VirtualTime duration) {
    SCOPED_TRACE(card_name(c.card));
    const double seconds = double(duration) / double(TIME_UNITS_PER_SECOND);
    const double rate_hz = double(PIT_CLOCK_HZ) / c.divisor;
    EXPECT_NEAR(double(day.interrupts), seconds * rate_hz, 2.0);
    EXPECT_EQ(day.lost, 0u);
    EXPECT_EQ(day.out_of_range, 0u);
    // Every pass of the song is the same: ten orders of 64 rows, in the same time.
    EXPECT_GE(day.passes, uint64_t(seconds / 90));
    EXPECT_EQ(day.fewest_rows, 640u);
    EXPECT_EQ(day.most_rows, 640u);
    EXPECT_EQ(day.shortest_pass, day.longest_pass);
    // The old handler runs on every chain_interval-th interrupt: the clock's rate against its
    // own is 65,536 / (divisor x interval).
    EXPECT_EQ(day.clock_ticks, day.interrupts / c.chain_interval);
    const double clock_rate = double(day.clock_ticks) / (seconds * PIT_CLOCK_HZ / STANDARD_DIVISOR);
    const double expected_rate = double(STANDARD_DIVISOR) / (c.divisor * c.chain_interval);
    EXPECT_NEAR(clock_rate, expected_rate, expected_rate * 2.0 / double(day.clock_ticks));
    const uint64_t midnights = (day.first_tick + day.clock_ticks) / Bios::TICKS_PER_DAY;
    EXPECT_EQ(day.midnights, midnights);
    EXPECT_EQ(day.midnight_flag, midnights > 0);
    EXPECT_TRUE(day.vector_back);
    EXPECT_TRUE(day.memory_back);
}

TEST(LongRun, TheTuneOnTheSoundBlaster) {
    const PathCase c{Card::SoundBlaster, MIXER_TIMER_DIVISOR, MIXER_CHAIN_INTERVAL};
    expect_a_good_day(c, play_for(c.card, RUN_LENGTH), RUN_LENGTH);
}

TEST(LongRun, TheTuneOnTheSilentDevice) {
    const PathCase c{Card::None, MIXER_TIMER_DIVISOR, MIXER_CHAIN_INTERVAL};
    expect_a_good_day(c, play_for(c.card, RUN_LENGTH), RUN_LENGTH);
}

TEST(LongRun, TheTuneOnTheUltraSound) {
    const PathCase c{Card::UltraSound, GUS_TIMER_DIVISOR, GUS_CHAIN_INTERVAL};
    expect_a_good_day(c, play_for(c.card, RUN_LENGTH), RUN_LENGTH);
}

}  // namespace
