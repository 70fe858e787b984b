// The VGA's text-mode character set, built from the text art in assets/vga_font.txt.
#pragma once

#include <string>

#include "tools/asset_file.h"

constexpr int CHARACTER_COUNT = 256;
constexpr int CHARACTER_ROWS = 16;

// 4,096 bytes: 16 row bytes per character code, the top row first, bit 7 the leftmost pixel (the
// layout of the VGA's font plane). Throws std::runtime_error with the line number on malformed
// art.
Bytes make_character_set(const std::string& art);
