// The six stored lines of text: line 1 for scene one, lines 2..6 for scene two.
#pragma once

#include <array>
#include <string_view>

#include "demo/text.h"

// The character each glyph cell of FontImage shows, glyph number 1 first. The blanks are the
// empty cells 42, 43, 50, 51 and 52; a blank in a line is drawn with cell 42.
constexpr std::string_view FONT_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!?-  ':()/&   ";
constexpr uint16_t BLANK_GLYPH = 42;

extern const std::array<TextLine, 6> TEXT_LINES;
