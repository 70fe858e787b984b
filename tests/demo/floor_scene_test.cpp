/*
 * Checks the floor from its row table up to whole frames. The fixture builds the row table;
 * shift_texture then writes the scrolled tile to TextureWorkBuffer, and draw_floor draws rows of
 * that buffer into the frame, so the tests call them in this order. Expected pixels are read
 * straight from FloorTexture through tile().
 */
#include "demo/floor_scene.h"

#include <gtest/gtest.h>

#include "demo/image_areas.h"
#include "tests/support/fake_pc.h"

namespace {

struct FloorScene : ::testing::Test {
    FakePc pc;
    Presentation p{pc};

    void SetUp() override {
        p.state.row_divisor = FLOOR_ROW_DIVISOR;
        p.state.floor_row_limit = FLOOR_ROW_LIMIT;
        build_row_table(p);
    }

    // Masking with 127 also wraps negative positions, so a test can subtract a scroll directly:
    // row -32 gives 96.
    uint8_t tile(int row, int column) const {
        return FloorTexture[size_t((row & 127) * TILE_SIZE + (column & 127))];
    }
    uint8_t screen(int x, int y) const { return p.FrameBuffer[size_t(y * SCREEN_WIDTH + x)]; }
};

TEST_F(FloorScene, RowTableHoldsTheQuadraticLaw) {
    // For c = 77, 77 * 77 / 180 is 32 and 127 - 32 = 95; for c = 235 it is 306, which leaves 50
    // after % 128, so 77.
    EXPECT_EQ(p.RowTable[77 - 1], 95);
    EXPECT_EQ(p.RowTable[78 - 1], 94);
    EXPECT_EQ(p.RowTable[235 - 1], 77);
    // Beyond c = 255 the square no longer fits 16 bits and wraps.
    uint16_t square = uint16_t(419 * 419);
    // 419 * 419 = 175561 wraps to 44489; divided by 180 that is 247, or 119 after % 128, so the
    // entry is 8.
    EXPECT_EQ(p.RowTable[419 - 1], 127 - (square / 180) % 128);
}

TEST_F(FloorScene, ShiftTextureMovesTheTileWithWrapAround) {
    const std::pair<uint16_t, uint16_t> shifts[] = {{0, 0}, {18, 127}, {127, 1}, {64, 64}, {1, 0}};
    for (auto [sx, sy] : shifts) {
        p.state.scroll_x = sx;
        p.state.scroll_y = sy;
        shift_texture(p);
        for (int r = 0; r < TILE_SIZE; ++r) {
            for (int k = 0; k < TILE_SIZE; ++k) {
                size_t at = size_t(((r + sy) & 127) * TILE_SIZE + ((k + sx) & 127));
                ASSERT_EQ(p.TextureWorkBuffer[at], tile(r, k))
                    << "scroll " << sx << "," << sy << " tile " << r << "," << k;
            }
        }
    }
}

TEST_F(FloorScene, BottomRowShowsBufferRow95AndTheHorizonRow77) {
    shift_texture(p);  // no shift: the buffer is the tile
    draw_floor(p);
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        ASSERT_EQ(screen(x, 199), tile(95, x)) << x;
        ASSERT_EQ(screen(x, 41), tile(77, x)) << x;
    }
}

// A floor frame drawn over whatever the last frame left is the frame drawn over a cleared
// buffer: the sky cleared, every other row the floor's.
TEST_F(FloorScene, AFloorFrameIsTheFloorOverAClearedBuffer) {
    for (const uint16_t limit : {FLOOR_ROW_LIMIT, uint16_t(100), uint16_t(1)}) {
        p.state.floor_row_limit = limit;
        p.state.scroll_x = 18;
        p.state.scroll_y = 127;
        p.FrameBuffer.fill(0);
        shift_texture(p);
        draw_floor(p);
        const auto expected = p.FrameBuffer;
        // The filler lies above the floor's colours 0 to 24, so a byte that draw_floor_frame
        // leaves unwritten shows up in the comparison.
        p.FrameBuffer.fill(0x55);
        draw_floor_frame(p);
        EXPECT_TRUE(p.FrameBuffer == expected) << "row limit " << limit;
    }
}

TEST_F(FloorScene, DrawFloorLeavesRowsAboveTheHorizonAlone) {
    p.FrameBuffer.fill(0xEE);
    shift_texture(p);
    draw_floor(p);
    for (int i = 0; i < 41 * SCREEN_WIDTH; ++i) ASSERT_EQ(p.FrameBuffer[size_t(i)], 0xEE) << i;
}

TEST_F(FloorScene, TheFirstFrameShowsTileRow96ShiftedBy18AtTheBottom) {
    p.state.scroll_x = 18;
    p.state.scroll_y = 127;
    shift_texture(p);
    draw_floor(p);
    // Buffer row 95 came from tile row 95 - 127 = -32, which wraps to 96.
    for (int x = 0; x < SCREEN_WIDTH; ++x) ASSERT_EQ(screen(x, 199), tile(96, x - 18)) << x;
}

TEST_F(FloorScene, EveryFloorPixelFollowsTheClosedForm) {
    p.state.scroll_x = 45;
    p.state.scroll_y = 70;
    shift_texture(p);
    draw_floor(p);
    for (int y = 41; y <= 199; ++y) {
        // 276 - y runs from 235 down to 77, so its square stays within 16 bits. At y = 100, 176 *
        // 176 / 180 = 172 leaves 44, which gives buffer row 83 and tile row 13.
        int rows = 127 - ((276 - y) * (276 - y) / 180) % 128;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            ASSERT_EQ(screen(x, y), tile(rows - 70, x - 45)) << x << "," << y;
        }
    }
}

}  // namespace
