#include "demo/glow_scene.h"

#include <algorithm>
#include <cstring>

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
#elif defined(__wasm_simd128__)
// wasm SIMD's saturating subtraction, one instruction per 16 pixels; the compiler does not find
// it in the loop above and makes a comparison, an addition and a selection of it.
void decay_wasm_simd(Presentation& p) {
    typedef unsigned char Bytes16 __attribute__((vector_size(16)));
    static_assert(SCREEN_BYTES % sizeof(Bytes16) == 0);
    const Bytes16 ones = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (size_t at = 0; at < p.FrameBuffer.size(); at += sizeof(Bytes16)) {
        Bytes16 pixels;
        std::memcpy(&pixels, p.FrameBuffer.data() + at, sizeof pixels);
        pixels = __builtin_wasm_sub_sat_u_i8x16(pixels, ones);
        std::memcpy(p.FrameBuffer.data() + at, &pixels, sizeof pixels);
    }
}
#endif

}  // namespace

void decay_frame(Presentation& p) {
#if DEMO_X86
    if (processor_has_avx2()) return decay_avx2(p);
#elif defined(__wasm_simd128__)
    if (processor_has_wasm_simd()) return decay_wasm_simd(p);
#endif
    decay(p);
}
