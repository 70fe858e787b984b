// The glyph sheet FontImage, built from the text art in assets/font.txt.
#pragma once

#include <map>
#include <string>

#include "tools/asset_file.h"

struct GlyphArt {
    char character = ' ';
    std::string rows[11];
};

// Glyph number to shape. Throws std::runtime_error with the line number on malformed art.
std::map<int, GlyphArt> parse_font_art(const std::string& text);
// 320 x 25 bytes: grid lines of value 1 on a 12-pixel pitch, shaded glyphs in 248..253.
Bytes make_font_sheet(const std::map<int, GlyphArt>& glyphs);
