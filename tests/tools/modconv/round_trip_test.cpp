// A tracker module converted and played by the sound system follows the rows, order positions
// and row times that the original's patterns imply under the tracker's rules.
#include <gtest/gtest.h>

#include <vector>

#include "sound/core/detection.h"
#include "sound/core/sound.h"
#include "sound/hardware/gus_card.h"
#include "sound/replay/play_row.h"
#include "sound/replay/replay.h"
#include "tests/support/fake_pc.h"
#include "tests/support/gf1_pc.h"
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
    put(1, 13, 0, 0xE, 0xE2);  // the row plays three times,
    put(1, 13, 3, 0xF, 0x06);  // whichever channel holds the speed
    put(1, 20, 0, 0xE, 0x60);  // loop start
    put(1, 22, 0, 0xE, 0x62);  // back to row 20 twice more
    put(1, 23, 1, 0xF, 100);   // tempo 100
    put(1, 23, 2, 0xB, 0x02);  // jump to position 2
    return m;
}

// Notes each row as it is read, and how many interrupts pass until the next one.
class RowRecorder {
  public:
    void before_interrupt(const SoundState& s, uint32_t interrupt) {
        if (s.timing.row_countdown != 0) return;
        if (!rows_.empty()) rows_.back().interrupts = interrupt - rows_.back().interrupts;
        rows_.push_back({s.sequencer.order_position, s.sequencer.row_counter, interrupt});
    }
    std::vector<RowPlayed> finished_rows() {
        rows_.pop_back();  // its length is not known yet
        return rows_;
    }

  private:
    std::vector<RowPlayed> rows_;
};

// The rows read by the software path's sequencer in `interrupts` timer interrupts.
std::vector<RowPlayed> play_software(const std::vector<uint8_t>& module, uint32_t interrupts) {
    FakePc pc;
    SoundContext sound{pc};
    SoundState& s = sound.state;
    s.device_type = DEVICE_SILENT;
    EXPECT_EQ(sound_load_module(sound, install_program_file(pc, module)), LOAD_OK);
    convert_note_steps(sound);
    build_row_length_table(sound);
    start_row_timing(sound);

    RowRecorder recorder;
    for (uint32_t i = 0; i < interrupts; ++i) {
        recorder.before_interrupt(s, i);
        sequencer_step(sound, play_row);
    }
    return recorder.finished_rows();
}

// The same on the UltraSound path, rows read from the card's memory.
std::vector<RowPlayed> play_gus(const std::vector<uint8_t>& module, uint32_t interrupts) {
    constexpr uint16_t BASE = 0x240;
    Gf1Pc pc{BASE};
    SoundContext sound{pc};
    SoundState& s = sound.state;
    set_gus_ports(s, BASE);
    s.gus_memory_top = 0xFFFFF;
    s.device_type = DEVICE_GUS;
    gus_initialise(sound);
    EXPECT_EQ(sound_load_module(sound, install_program_file(pc, module)), LOAD_OK);
    gus_build_row_length_table(sound);
    start_row_timing(sound);

    RowRecorder recorder;
    for (uint32_t i = 0; i < interrupts; ++i) {
        recorder.before_interrupt(s, i);
        pc.pass(954 * PIT_CLOCK_UNITS);
        sequencer_step(sound, gus_play_row);
    }
    return recorder.finished_rows();
}

struct Expected {
    std::vector<RowPlayed> rows;
    uint32_t interrupts = 0;  // to play them all
};

// What the tracker's rules make of the song, with row times in timer interrupts from the
// path's rule: `a` at speed 3 and `b` at speed 6 for tempo 125, `c` and `d` for tempo 100.
Expected expected_flow(uint32_t first_row, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Expected e;
    auto rows = [&e](uint16_t order, uint32_t first, uint32_t last, uint32_t length) {
        for (uint32_t r = first; r <= last; ++r) e.rows.push_back({order, r, length});
    };
    rows(0, 0, 4, a);
    rows(1, 12, 12, b);
    rows(1, 13, 13, 3 * b);  // EE2: the row and two repeats
    rows(1, 14, 22, b);
    rows(1, 20, 22, b);  // E62: rows 20..22 twice more
    rows(1, 20, 22, b);
    rows(1, 23, 23, c);  // tempo 100, then the jump
    rows(2, 0, 4, d);
    rows(0, 12, 20, d);  // the break at the last position wraps to the first, row 12
    e.interrupts = first_row + 1;
    for (const RowPlayed& r : e.rows) e.interrupts += r.interrupts;
    return e;
}

TEST(RoundTrip, ConvertedSongFollowsTheOriginalsFlow) {
    modconv::ConversionReport report;
    const auto module = modconv::convert_protracker(
        modconv::write_tracker_module(song_with_flow_commands()), report);
    ASSERT_TRUE(module.has_value()) << report.error;
    EXPECT_EQ(report.approximation_total(), 0u);

    // Software path: 25,000 x speed / tempo interrupts per row.
    const Expected software = expected_flow(1200, 600, 1200, 1500, 750);
    EXPECT_EQ(play_software(*module, software.interrupts), software.rows);
    // UltraSound path: 3,125 x speed / tempo, rounded down.
    const Expected gus = expected_flow(150, 75, 150, 187, 93);
    EXPECT_EQ(play_gus(*module, gus.interrupts), gus.rows);
}

}  // namespace
