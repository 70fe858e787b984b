#include "demo/glow_scene.h"

#include <algorithm>

#include "demo/image_areas.h"
#include "demo/processor.h"

uint16_t path_word(uint16_t offset) {
    return uint16_t(PathTable[offset] | PathTable[offset + 1u] << 8);
}

void blend_sprite_max(Presentation& p) {
    uint8_t* target = p.FrameBuffer.data() + p.state.sprite_offset;
    const uint8_t* sprite = SpriteImage.data();
    for (int row = 0; row < SPRITE_HEIGHT; ++row) {
        for (int column = 0; column < SPRITE_WIDTH; ++column) {
            target[column] = std::max(target[column], sprite[column]);
        }
        target += SCREEN_WIDTH;
        sprite += SCREEN_WIDTH;
    }
}

namespace {

// A subtraction that stops at 0, which compilers turn into one saturating vector instruction
// per 16 pixels, or per 32 in the AVX2 build.
[[gnu::always_inline]] inline void decay(Presentation& p) {
    for (uint8_t& pixel : p.FrameBuffer) pixel = uint8_t(pixel > 0 ? pixel - 1 : 0);
}

#if DEMO_X86
__attribute__((target("avx2"))) void decay_avx2(Presentation& p) {
    decay(p);
}
#endif

}  // namespace

void decay_frame(Presentation& p) {
#if DEMO_X86
    if (processor_has_avx2()) return decay_avx2(p);
#endif
    decay(p);
}
