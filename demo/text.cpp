#include "demo/text.h"

#include <cstring>

#include "demo/image_areas.h"

namespace {

typedef uint8_t Bytes8 __attribute__((vector_size(8)));

Bytes8 load8(const uint8_t* bytes) {
    Bytes8 v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

// The target's bytes where the source byte is 0 (transparent), the source's elsewhere.
Bytes8 over(Bytes8 source, Bytes8 target) {
    return (target & Bytes8(source == 0)) | source;
}

// One glyph row of GLYPH_SIZE bytes as its first eight and its last eight, both read before
// either is written (a read of bytes just written in part would wait for the write). Where
// they overlap both results agree.
void copy_opaque_row(const uint8_t* source, uint8_t* target) {
    constexpr int SECOND = GLYPH_SIZE - 8;
    const Bytes8 first = over(load8(source), load8(target));
    const Bytes8 second = over(load8(source + SECOND), load8(target + SECOND));
    std::memcpy(target, &first, sizeof first);
    std::memcpy(target + SECOND, &second, sizeof second);
}

}  // namespace

void draw_glyph(Presentation& p, uint16_t glyph, uint16_t destination) {
    const uint8_t* source = FontImage.data() + glyph_sheet_offset(glyph);
    uint8_t* target = p.FrameBuffer.data() + destination;
    static_assert(GLYPH_SIZE >= 8 && GLYPH_SIZE <= 16);
    for (int row = 0; row < GLYPH_SIZE; ++row) {
        // A source byte of 0 is transparent. Glyph edges are unpredictable, so no branches.
        copy_opaque_row(source, target);
        source += SCREEN_WIDTH;
        target += SCREEN_WIDTH;
    }
}

void draw_text_line(Presentation& p, const TextLine& line) {
    for (uint16_t i = 0; i < line.count; ++i) {
        draw_glyph(p, line.glyphs[i], uint16_t(line.destination + GLYPH_ADVANCE * i));
    }
}
