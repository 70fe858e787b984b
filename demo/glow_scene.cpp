#include "demo/glow_scene.h"

#include <algorithm>

#include "demo/image_areas.h"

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

// Written as a subtraction that stops at 0, which compilers turn into one saturating vector
// instruction per 16 or 32 pixels; built for AVX2 too, taken where the processor has it.
__attribute__((target_clones("avx2", "default"))) void decay_frame(Presentation& p) {
    for (uint8_t& pixel : p.FrameBuffer) pixel = uint8_t(pixel > 0 ? pixel - 1 : 0);
}
