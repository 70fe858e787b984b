#include "demo/text.h"

#include <cstring>

#include "demo/image_areas.h"

namespace {

// Copies the non-zero bytes of 8 source bytes over the target, 8 at a time: each non-zero
// byte of the source sets its byte of the mask to 0xFF.
void copy_opaque8(const uint8_t* source, uint8_t* target) {
    constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t HIGH = 0x8080808080808080ull;
    uint64_t s, t;
    std::memcpy(&s, source, 8);
    std::memcpy(&t, target, 8);
    uint64_t nonzero = (((s & LOW7) + LOW7) | s) & HIGH;
    uint64_t mask = (nonzero >> 7) * 0xFF;
    t = (t & ~mask) | s;
    std::memcpy(target, &t, 8);
}

}  // namespace

void draw_glyph(Presentation& p, uint16_t glyph, uint16_t destination) {
    const uint8_t* source = FontImage.data() + glyph_sheet_offset(glyph);
    uint8_t* target = p.FrameBuffer.data() + destination;
    for (int row = 0; row < GLYPH_SIZE; ++row) {
        // A source byte of 0 is transparent. Glyph edges are unpredictable, so no branches.
        copy_opaque8(source, target);
        for (int column = 8; column < GLYPH_SIZE; ++column) {
            target[column] = source[column] != 0 ? source[column] : target[column];
        }
        source += SCREEN_WIDTH;
        target += SCREEN_WIDTH;
    }
}

void draw_text_line(Presentation& p, const TextLine& line) {
    for (uint16_t i = 0; i < line.count; ++i) {
        draw_glyph(p, line.glyphs[i], uint16_t(line.destination + GLYPH_ADVANCE * i));
    }
}
