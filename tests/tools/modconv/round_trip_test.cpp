// A tracker module converted and played by the sound system follows the rows, order positions
// and row times that the original's patterns imply under the tracker's rules.
#include <gtest/gtest.h>

#include <vector>

#include "sound/core/sound.h"
#include "sound/replay/replay.h"
#include "tests/support/fake_pc.h"
#include "tests/support/module_builder.h"
#include "tests/tools/modconv/module_builder.h"
#include "tools/modconv/convert.h"
#include "tools/modconv/mod_writer.h"

namespace {

using modconv::TrackerCell;
using modconv::TrackerModule;

struct RowPlayed {
    uint16_t order;
    uint32_t row;
    uint32_t interrupts;  // until the next row is read
    friend bool operator==(const RowPlayed&, const RowPlayed&) = default;
};

std::ostream& operator<<(std::ostream& os, const RowPlayed& r) {
    return os << "{order " << r.order << ", row " << r.row << ", " << r.interrupts << "}";
}

// Uses the song-flow commands with tracker meanings: decimal pattern break, a pattern delay
// counted in extra rows, a pattern loop, speed and tempo, a position jump.
TrackerModule song_with_flow_commands() {
    TrackerModule m = modconv::test::make_module(4, 2);
    m.song_length = 3;
    m.orders[0] = 0, m.orders[1] = 1, m.orders[2] = 0;
    modconv::test::set_sample(m, 1, 400, 64, 0, 400);
    auto put = [&m](int pattern, int row, int channel, uint8_t command, uint8_t parameter) {
        m.cell(pattern, row, channel) =
            TrackerCell{1, modconv::test::PERIOD_C2, command, parameter};
    };
    put(0, 0, 0, 0xF, 0x03);   // speed 3
    put(0, 4, 2, 0xD, 0x12);   // break to row 12 (decimal) of the next position
    put(1, 12, 1, 0xF, 0x06);  // speed 6
    put(1, 13, 3, 0xE, 0xE2);  // the row plays three times
    put(1, 20, 0, 0xE, 0x60);  // loop start
    put(1, 22, 0, 0xE, 0x62);  // back to row 20 twice more
    put(1, 23, 1, 0xF, 100);   // tempo 100
    put(1, 23, 2, 0xB, 0x02);  // jump to position 2
    return m;
}

// The rows read by the software path's sequencer in `interrupts` timer interrupts.
std::vector<RowPlayed> play(const std::vector<uint8_t>& module, uint32_t interrupts) {
    FakePc pc;
    SoundContext sound{pc};
    SoundState& s = sound.state;
    s.device_type = DEVICE_SILENT;
    EXPECT_EQ(sound_load_module(sound, install_program_file(pc, module)), LOAD_OK);
    convert_note_steps(sound);
    build_row_length_table(sound);
    start_row_timing(sound);

    std::vector<RowPlayed> rows;
    for (uint32_t i = 0; i < interrupts; ++i) {
        if (s.row_countdown == 0) {
            if (!rows.empty()) rows.back().interrupts = i - rows.back().interrupts;
            rows.push_back({s.order_position, s.row_counter, i});
        }
        sequencer_step(sound, play_row);
    }
    rows.pop_back();  // its length is not known yet
    return rows;
}

TEST(RoundTrip, ConvertedSongFollowsTheOriginalsFlow) {
    modconv::ConversionReport report;
    const auto module = modconv::convert_protracker(
        modconv::write_tracker_module(song_with_flow_commands()), report);
    ASSERT_TRUE(module.has_value()) << report.error;
    EXPECT_EQ(report.approximation_total(), 0u);

    // Row times in interrupts of the software path (25,000 x speed / tempo): speed 3 at tempo
    // 125 is 600, speed 6 is 1,200; at tempo 100, 1,500 and 750.
    std::vector<RowPlayed> expected;
    auto rows = [&expected](uint16_t order, uint32_t first, uint32_t last, uint32_t length) {
        for (uint32_t r = first; r <= last; ++r) expected.push_back({order, r, length});
    };
    rows(0, 0, 4, 600);
    rows(1, 12, 12, 1200);
    rows(1, 13, 13, 3 * 1200);
    rows(1, 14, 22, 1200);
    rows(1, 20, 22, 1200);
    rows(1, 20, 22, 1200);
    rows(1, 23, 23, 1500);
    rows(2, 0, 0, 750);  // speed 3 again, tempo 100
    rows(2, 1, 4, 750);
    rows(0, 12, 20, 750);  // the break at the last position wraps to the first, row 12
    uint32_t total = 0;
    for (const RowPlayed& r : expected) total += r.interrupts;

    EXPECT_EQ(play(*module, 1200 + total + 1), expected);
}

}  // namespace
