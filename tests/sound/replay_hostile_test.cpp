#include "tests/sound/replay_fixture.h"

namespace {

// Eight channels of arbitrary bytes, every command with every parameter: the song must stay
// inside its tables (the sanitizer build checks every access) and keep its invariants.
class HostilePatterns : public ReplayTest {
  protected:
    HostilePatterns() : ReplayTest(8) {}
};

TEST_F(HostilePatterns, ArbitraryCellsKeepTheSongInsideItsTables) {
    uint32_t seed = 12345;
    const auto next_byte = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    for (uint8_t sample = 1; sample <= 31; ++sample) {
        s.samples.length[sample] = uint16_t(next_byte() * 97);
        s.samples.loop_start[sample] = uint16_t(next_byte() * 31);
        s.samples.loop_length[sample] = uint16_t(next_byte() * 13);
        s.samples.volume[sample] = uint16_t(next_byte() % 65);
    }
    for (uint8_t order = 0; order < 8; ++order) s.order_table[order] = next_byte() % 8;
    s.row_pointer = s.order_table[0] * patterns.pattern_size();
    for (uint32_t pattern = 0; pattern < 8; ++pattern)
        for (uint32_t row = 0; row < 64; ++row)
            for (uint32_t channel = 0; channel < 8; ++channel) {
                Cell cell{next_byte(), next_byte(), next_byte(), next_byte()};
                // Speed 0 would hold a row for hours; play it as speed 1.
                if (cell.command == 15 && cell.parameter == 0) cell.parameter = 1;
                patterns.set(pattern, row, channel, cell);
            }
    uint32_t rows = 0;
    for (int i = 0; i < 400'000; ++i) {
        if (s.timing.row_countdown == 0) ++rows;
        interrupt();
        ASSERT_LT(s.sequencer.order_position, s.song_length);
        ASSERT_LT(s.sequencer.row_counter, 64u);
        for (int c = 0; c < 8; ++c) {
            ASSERT_LE(s.channels[c].volume, 64) << "channel " << c;
            ASSERT_LE(s.channels[c].instrument, 31) << "channel " << c;
            ASSERT_LT(s.music[c].vibrato.position, 256) << "channel " << c;
            ASSERT_LT(s.music[c].tremolo.position, 128) << "channel " << c;
        }
    }
    EXPECT_GT(rows, 100u);
}

}  // namespace
