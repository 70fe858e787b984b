// The drawing loops have a plain way and ways with the processor's vectors (AVX2, SSSE3, wasm
// SIMD); both must draw the same frames. Each scene runs frame by frame on two presentations,
// one with the plain loops only, and every frame is compared. Where the processor has none of
// the vector ways, both runs take the plain one.
#include <gtest/gtest.h>

#include <memory>

#include "demo/floor_scene.h"
#include "demo/glow_scene.h"
#include "demo/processor.h"
#include "demo/text_lines.h"
#include "demo/wave_scene.h"
#include "tests/support/fake_pc.h"

namespace {

void glow_frame(Presentation& p) {
    p.state.sprite_offset = uint16_t(path_word(p.state.path_index) - PATH_TO_SPRITE_CORNER);
    blend_sprite_max(p);
    decay_frame(p);
    draw_text_line(p, TEXT_LINES[0]);
    p.state.path_index = uint16_t((p.state.path_index + PATH_STEP) & PATH_INDEX_MASK);
}

void floor_setup(Presentation& p) {
    p.state.row_divisor = FLOOR_ROW_DIVISOR;
    p.state.floor_row_limit = FLOOR_ROW_LIMIT;
    p.state.scroll_x = FLOOR_SCROLL_X_START;
    build_row_table(p);
}

// Each frame steps both scrolls, so 128 frames see every shift.
void floor_frame(Presentation& p) {
    p.state.scroll_y = uint16_t((p.state.scroll_y - 1) & TILE_MASK);
    p.state.scroll_x = uint16_t((p.state.scroll_x + 1) & TILE_MASK);
    draw_floor_frame(p);
    for (size_t line = 1; line < TEXT_LINES.size(); ++line) draw_text_line(p, TEXT_LINES[line]);
}

// The zoom widens over the first 128 frames, so the rows start at every column they can.
void wave_frame(Presentation& p) {
    if (p.state.zoom_ramp != ZOOM_RAMP_END) ++p.state.zoom_ramp;
    draw_wave_picture(p);
    p.state.wave_phase = uint16_t((p.state.wave_phase + 1) & 0xFF);
}

struct Scene {
    const char* name;
    void (*setup)(Presentation&);
    void (*frame)(Presentation&);
    int frames;
};

const Scene SCENES[] = {
    {"glow", [](Presentation&) {}, glow_frame, 300},  // past two laps, the trail fully faded
    {"floor", floor_setup, floor_frame, 260},
    {"wave", [](Presentation&) {}, wave_frame, 400},
};

struct PlainLoopsOff {
    ~PlainLoopsOff() { plain_loops_only() = false; }
};

TEST(PlainLoops, DrawEveryFrameOfEverySceneAsTheVectorLoopsDo) {
    const PlainLoopsOff restore;
    for (const Scene& scene : SCENES) {
        FakePc pc;
        auto plain = std::make_unique<Presentation>(pc);
        auto fast = std::make_unique<Presentation>(pc);
        scene.setup(*plain);
        scene.setup(*fast);
        for (int n = 0; n < scene.frames; ++n) {
            plain_loops_only() = true;
            scene.frame(*plain);
            plain_loops_only() = false;
            scene.frame(*fast);
            ASSERT_TRUE(plain->FrameBuffer == fast->FrameBuffer) << scene.name << " frame " << n;
        }
    }
}

}  // namespace
