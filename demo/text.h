// Bitmap font text: 11 x 11 glyphs cut from FontImage, drawn with 0 as transparent.
#pragma once

#include <array>
#include <cstdint>

#include "demo/presentation.h"

constexpr int GLYPH_SIZE = 11;
constexpr int GLYPH_PITCH = 12;    // cells on the sheet, with one-pixel grid lines between
constexpr int GLYPH_ADVANCE = 17;  // glyph width plus a six-pixel gap
constexpr uint16_t GLYPH_COUNT = 52;
constexpr uint16_t GLYPHS_PER_BAND = 26;

// A line drawn ahead of time into whole screen rows of its own, 0 wherever the picture shows
// through. Drawing the line is then a masked copy of the 32-byte stretches of the rows it
// covers (each row starts on a multiple of 32 bytes), where glyph by glyph it takes two 8-byte
// ones per glyph row.
struct TextStrip {
    uint16_t top = 0;    // FrameBuffer offset of the first row's column 0
    uint16_t begin = 0;  // columns begin..end - 1 are covered, both multiples of 32
    uint16_t end = 0;
    std::array<uint8_t, GLYPH_SIZE * SCREEN_WIDTH> pixels{};  // row r from r * SCREEN_WIDTH on
};

// A stored line of text: glyph numbers, not characters, and where the first glyph goes.
struct TextLine {
    uint16_t count;
    const uint16_t* glyphs;
    uint16_t destination;  // FrameBuffer offset of the first glyph's top-left pixel
    // The same line drawn ahead of time, which draw_text_line then copies; none for a line
    // drawn glyph by glyph.
    const TextStrip* strip = nullptr;
};

// Sheet offset of glyph g's top-left pixel, g in 1..52.
constexpr uint16_t glyph_sheet_offset(uint16_t glyph) {
    return glyph <= GLYPHS_PER_BAND ? uint16_t(321 + GLYPH_PITCH * (glyph - 1))
                                    : uint16_t(4161 + GLYPH_PITCH * (glyph - 27));
}

void draw_glyph(Presentation& p, uint16_t glyph, uint16_t destination);
void draw_text_line(Presentation& p, const TextLine& line);

// The line's glyphs drawn into a strip. Every stored line fits the frame; of one that does
// not, the strip holds the glyphs that fit in its first row's width, or nothing if its rows
// run past the frame's end.
TextStrip make_text_strip(const TextLine& line);
