#include "demo/text.h"

#include <algorithm>
#include <cstring>

#include "demo/byte_vectors.h"
#include "demo/image_areas.h"
#include "demo/processor.h"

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

// Glyph `glyph` over the rows from `target` on, SCREEN_WIDTH bytes apart.
void glyph_rows(uint16_t glyph, uint8_t* target) {
    const uint8_t* source = FontImage.data() + glyph_sheet_offset(glyph);
    static_assert(GLYPH_SIZE >= 8 && GLYPH_SIZE <= 16);
    for (int row = 0; row < GLYPH_SIZE; ++row) {
        // A source byte of 0 is transparent. Glyph edges are unpredictable, so no branches.
        copy_opaque_row(source, target);
        source += SCREEN_WIDTH;
        target += SCREEN_WIDTH;
    }
}

static_assert(SCREEN_WIDTH % VECTOR_BYTES == 0, "a strip's stretches never cross a row's end");

[[gnu::always_inline]] inline void strip_rows(Presentation& p, const TextStrip& strip) {
    for (int row = 0; row < GLYPH_SIZE; ++row) {
        const uint8_t* source = strip.pixels.data() + row * SCREEN_WIDTH;
        uint8_t* target = p.FrameBuffer.data() + strip.top + row * SCREEN_WIDTH;
        for (int x = strip.begin; x < strip.end; x += VECTOR_BYTES)
            copy_opaque_vector(target + x, source + x);
    }
}

#if DEMO_X86
__attribute__((target("avx2"))) void strip_rows_avx2(Presentation& p, const TextStrip& strip) {
    strip_rows(p, strip);
}
#endif

void draw_text_strip(Presentation& p, const TextStrip& strip) {
#if DEMO_X86
    if (processor_has_avx2()) return strip_rows_avx2(p, strip);
#endif
    strip_rows(p, strip);
}

}  // namespace

void draw_glyph(Presentation& p, uint16_t glyph, uint16_t destination) {
    glyph_rows(glyph, p.FrameBuffer.data() + destination);
}

void draw_text_line(Presentation& p, const TextLine& line) {
    if (line.strip) return draw_text_strip(p, *line.strip);
    for (uint16_t i = 0; i < line.count; ++i) {
        draw_glyph(p, line.glyphs[i], uint16_t(line.destination + GLYPH_ADVANCE * i));
    }
}

TextStrip make_text_strip(const TextLine& line) {
    TextStrip strip;
    const int column = line.destination % SCREEN_WIDTH;
    strip.top = uint16_t(line.destination - column);
    if (strip.top + GLYPH_SIZE * SCREEN_WIDTH > SCREEN_BYTES) return strip;
    const int fitting = column + GLYPH_SIZE > SCREEN_WIDTH
                            ? 0
                            : (SCREEN_WIDTH - column - GLYPH_SIZE) / GLYPH_ADVANCE + 1;
    const int count = std::min<int>(line.count, fitting);
    if (count == 0) return strip;
    const int width = GLYPH_ADVANCE * (count - 1) + GLYPH_SIZE;
    strip.begin = uint16_t(column / VECTOR_BYTES * VECTOR_BYTES);
    strip.end = uint16_t((column + width + VECTOR_BYTES - 1) / VECTOR_BYTES * VECTOR_BYTES);
    for (int i = 0; i < count; ++i)
        glyph_rows(line.glyphs[i], strip.pixels.data() + column + GLYPH_ADVANCE * i);
    return strip;
}
