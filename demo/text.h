// Bitmap font text: 11 x 11 glyphs cut from FontImage, drawn with 0 as transparent.
#pragma once

#include <cstdint>

#include "demo/presentation.h"

constexpr int GLYPH_SIZE = 11;
constexpr int GLYPH_PITCH = 12;    // cells on the sheet, with one-pixel grid lines between
constexpr int GLYPH_ADVANCE = 17;  // glyph width plus a six-pixel gap
constexpr uint16_t GLYPH_COUNT = 52;
constexpr uint16_t GLYPHS_PER_BAND = 26;

// A stored line of text: glyph numbers, not characters, and where the first glyph goes.
struct TextLine {
    uint16_t count;
    const uint16_t* glyphs;
    uint16_t destination;  // FrameBuffer offset of the first glyph's top-left pixel
};

// Sheet offset of glyph g's top-left pixel, g in 1..52.
constexpr uint16_t glyph_sheet_offset(uint16_t glyph) {
    return glyph <= GLYPHS_PER_BAND ? uint16_t(321 + GLYPH_PITCH * (glyph - 1))
                                    : uint16_t(4161 + GLYPH_PITCH * (glyph - 27));
}

void draw_glyph(Presentation& p, uint16_t glyph, uint16_t destination);
void draw_text_line(Presentation& p, const TextLine& line);
