/*
 * Turns six strings and their screen positions into the ready-to-draw text lines the scenes use.
 * At compile time the characters become glyph numbers in one shared array, and static assertions
 * check the layout. At start-up each line is rendered into a strip, and the exported table joins
 * glyphs, position and strip. Its entries point into this file's static arrays, so copying one
 * stays cheap and valid.
 */
#include "demo/text_lines.h"

namespace {

struct LineSource {
    std::string_view text;
    uint16_t destination;  // row * 320 + column
};

constexpr std::array<LineSource, 6> SOURCES = {{
    {"THE FEN GLOW", 97 * 320 + 55},
    {"WALK THE FLOOR!", 20 * 320 + 10},
    {"AND", 60 * 320 + 35},
    {"KEEP TIME", 180 * 320 + 120},
    {"TAP A FOOT", 140 * 320 + 80},
    {"DANCE TILL DAWN!", 100 * 320 + 35},
}};

constexpr size_t total_length() {
    size_t total = 0;
    for (const LineSource& line : SOURCES) total += line.text.size();
    return total;
}

// A glyph number is the character's index plus one, so '!' at index 38 gives 39. A character the
// font lacks gives 0, which every_line_fits rejects at compile time.
constexpr uint16_t glyph_for(char character) {
    if (character == ' ') return BLANK_GLYPH;
    size_t index = FONT_CHARACTERS.find(character);
    return index == std::string_view::npos ? 0 : uint16_t(index + 1);
}

// All six arrays back to back, as they are stored.
constexpr std::array<uint16_t, total_length()> GLYPHS = [] {
    std::array<uint16_t, total_length()> glyphs{};
    size_t next = 0;
    for (const LineSource& line : SOURCES) {
        for (char character : line.text) glyphs[next++] = glyph_for(character);
    }
    return glyphs;
}();

constexpr bool every_line_fits() {
    for (const LineSource& line : SOURCES) {
        int column = line.destination % SCREEN_WIDTH;
        int row = line.destination / SCREEN_WIDTH;
        // The last glyph has no gap after it: 16 glyphs take 17 * 15 + 11 = 266 pixels, which from
        // column 35 end at 301.
        int width = GLYPH_ADVANCE * (int(line.text.size()) - 1) + GLYPH_SIZE;
        if (line.text.empty() || column + width > SCREEN_WIDTH || row + GLYPH_SIZE > SCREEN_HEIGHT)
            return false;
    }
    for (uint16_t glyph : GLYPHS) {
        if (glyph < 1 || glyph > GLYPH_COUNT) return false;
    }
    return true;
}

constexpr bool counts_are(std::array<size_t, 6> counts) {
    for (size_t i = 0; i < SOURCES.size(); ++i) {
        if (SOURCES[i].text.size() != counts[i]) return false;
    }
    return true;
}

static_assert(counts_are({12, 15, 3, 9, 10, 16}));
static_assert(GLYPHS.size() == 65);
static_assert(every_line_fits(), "a text line leaves the frame or names a missing glyph");

constexpr std::array<TextLine, 6> LINES_GLYPH_BY_GLYPH = [] {
    std::array<TextLine, 6> lines{};
    size_t next = 0;
    for (size_t i = 0; i < SOURCES.size(); ++i) {
        // Each line starts where the previous one ended in GLYPHS: at 0, 12, 27, 30, 39 and 49.
        // GLYPHS must therefore keep the order of SOURCES.
        lines[i] = {uint16_t(SOURCES[i].text.size()), GLYPHS.data() + next, SOURCES[i].destination};
        next += SOURCES[i].text.size();
    }
    return lines;
}();

// Drawn once, when the program starts (FontImage is constant data, there before anything runs).
const std::array<TextStrip, 6> STRIPS = [] {
    std::array<TextStrip, 6> strips;
    for (size_t i = 0; i < strips.size(); ++i) strips[i] = make_text_strip(LINES_GLYPH_BY_GLYPH[i]);
    return strips;
}();

}  // namespace

const std::array<TextLine, 6> TEXT_LINES = [] {
    std::array<TextLine, 6> lines = LINES_GLYPH_BY_GLYPH;
    for (size_t i = 0; i < lines.size(); ++i) lines[i].strip = &STRIPS[i];
    return lines;
}();
