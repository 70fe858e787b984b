#include "demo/text.h"

#include "demo/image_areas.h"

void draw_glyph(Presentation& p, uint16_t glyph, uint16_t destination) {
    const uint8_t* source = FontImage.data() + glyph_sheet_offset(glyph);
    uint8_t* target = p.FrameBuffer.data() + destination;
    for (int row = 0; row < GLYPH_SIZE; ++row) {
        for (int column = 0; column < GLYPH_SIZE; ++column) {
            if (source[column] != 0) target[column] = source[column];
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
