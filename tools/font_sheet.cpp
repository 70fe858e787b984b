/*
 * Turns text art into a map from glyph number to shape, then paints that map into a 320 x 25 byte
 * image. Parsing is strict and throws at the first bad line, so the painter indexes rows and
 * columns without checks of its own. A map built by other means must therefore keep to glyph
 * numbers 1..52 and rows of 11 characters.
 */
#include "tools/font_sheet.h"

#include <sstream>
#include <stdexcept>

namespace {

constexpr int SIZE = 11;
constexpr int PITCH = 12;
constexpr int WIDTH = 320;
constexpr int HEIGHT = 25;
constexpr int CELLS_PER_BAND = 26;

bool is_empty_cell(int glyph) {
    return glyph == 42 || glyph == 43 || glyph == 50 || glyph == 51 || glyph == 52;
}

[[noreturn]] void fail(int line, const std::string& what) {
    throw std::runtime_error("font art line " + std::to_string(line) + ": " + what);
}

}  // namespace

std::map<int, GlyphArt> parse_font_art(const std::string& text) {
    std::map<int, GlyphArt> glyphs;
    std::istringstream in(text);
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream header(line);
        std::string word;
        int glyph = 0;
        std::string character;
        if (!(header >> word >> glyph >> character) || word != "glyph" || character.size() != 1)
            fail(line_number, "expected \"glyph NUMBER CHARACTER\"");
        if (glyph < 1 || glyph > 52 || is_empty_cell(glyph)) fail(line_number, "no such cell");
        if (glyphs.count(glyph)) fail(line_number, "cell given twice");
        GlyphArt art;
        art.character = character[0];
        // Rows are read raw, straight after the header: here a leading '#' is ink, not a remark,
        // and a blank line or a trailing carriage return fails the length test.
        for (auto& row : art.rows) {
            ++line_number;
            if (!std::getline(in, row) || row.size() != SIZE ||
                row.find_first_not_of(".#") != std::string::npos)
                fail(line_number, "expected 11 characters of '.' and '#'");
        }
        glyphs[glyph] = art;
    }
    return glyphs;
}

Bytes make_font_sheet(const std::map<int, GlyphArt>& glyphs) {
    Bytes sheet(size_t(WIDTH * HEIGHT));
    const int grid_width = CELLS_PER_BAND * PITCH;  // 312: columns 0..312 carry the grid
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x <= grid_width; ++x) {
            if (y % PITCH == 0 || x % PITCH == 0) sheet[size_t(y * WIDTH + x)] = 1;
        }
    }
    for (const auto& [glyph, art] : glyphs) {
        // Glyph numbers start at 1, and the extra 1 in left and top steps over the grid line.
        // Glyph 28 gives band 1, left 13, top 13.
        int band = (glyph - 1) / CELLS_PER_BAND;
        int left = 1 + PITCH * ((glyph - 1) % CELLS_PER_BAND);
        int top = 1 + PITCH * band;
        for (int row = 0; row < SIZE; ++row) {
            uint8_t colour = uint8_t(248 + row / 2);  // 248 for rows 0..1, 253 for row 10
            for (int column = 0; column < SIZE; ++column) {
                if (art.rows[row][size_t(column)] == '#')
                    sheet[size_t((top + row) * WIDTH + left + column)] = colour;
            }
        }
    }
    return sheet;
}
