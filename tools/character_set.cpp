/*
 * Turns text art into a bitmap font of one byte per character row. make_character_set reads the
 * art line by line: parse_header checks a character's heading and returns its code, then the rows
 * that follow are packed into bits at that code's place. Errors go through fail, which throws with
 * the current line number. Codes that the art does not give stay blank.
 */
#include "tools/character_set.h"

#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

constexpr int COLUMNS = 8;

// What codes 0x80 to 0xFE show in code page 437, as UTF-8 (the Unicode Consortium's mapping
// table for the code page).
constexpr const char* UPPER_HALF[] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ",
    "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ",
    "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕",
    "╣", "║", "╗", "╝", "╜", "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦",
    "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐",
    "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±",
    "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■",
};
// The table is indexed by code - 0x80, so a missing or extra string would shift the ones after it;
// a wrong count stops the build instead. 0xFF has no entry.
static_assert(std::size(UPPER_HALF) == 0xFF - 0x80);

[[noreturn]] void fail(int line, const std::string& what) {
    throw std::runtime_error("character set art line " + std::to_string(line) + ": " + what);
}

// "char HH C": the code in two hexadecimal digits, then what it shows (the code's own character
// in code page 437, as UTF-8, so a shape put under the wrong code is caught).
int parse_header(const std::string& line, int line_number) {
    std::istringstream header(line);
    std::string word, code_text, shown;
    // Exactly two uppercase digits keep the code within 0..255, so it can index the font without a
    // further check. Reading by words cannot return a blank, which is why code 20 is written as
    // "space".
    if (!(header >> word >> code_text >> shown) || word != "char" || code_text.size() != 2 ||
        code_text.find_first_not_of("0123456789ABCDEF") != std::string::npos)
        fail(line_number, "expected \"char HH CHARACTER\"");
    const int code = std::stoi(code_text, nullptr, 16);
    const bool printable_ascii = code > 0x20 && code < 0x7F;
    if (printable_ascii && shown != std::string(1, char(code)))
        fail(line_number, "code " + code_text + " shows \"" + std::string(1, char(code)) + "\"");
    if (code == 0x20 && shown != "space") fail(line_number, "code 20 shows \"space\"");
    // Code 80 is compared with entry 0 and code FE with entry 126. For codes below 20, 7F and FF,
    // whatever word is shown is accepted.
    if (code >= 0x80 && code < 0xFF && shown != UPPER_HALF[code - 0x80])
        fail(line_number, "code " + code_text + " shows \"" + UPPER_HALF[code - 0x80] + "\"");
    return code;
}

}  // namespace

Bytes make_character_set(const std::string& art) {
    Bytes font(size_t(CHARACTER_COUNT * CHARACTER_ROWS));
    std::vector<bool> given(CHARACTER_COUNT);
    std::istringstream in(art);
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        // Comments and empty lines are skipped only between characters. Inside one, the loop below
        // takes the lines, so a row that starts with '#' is a lit pixel.
        if (line.empty() || line[0] == '#') continue;
        const int code = parse_header(line, line_number);
        if (given[size_t(code)]) fail(line_number, "code given twice");
        given[size_t(code)] = true;
        for (int row = 0; row < CHARACTER_ROWS; ++row) {
            // Counted before the read, so art that ends early is reported at the line where the
            // row was due.
            ++line_number;
            if (!std::getline(in, line) || line.size() != COLUMNS ||
                line.find_first_not_of(".#") != std::string::npos)
                fail(line_number, "expected 8 characters of '.' and '#'");
            uint8_t bits = 0;
            for (int column = 0; column < COLUMNS; ++column) {
                // The leftmost column is the highest bit: "#......#" gives 0x81.
                if (line[size_t(column)] == '#') bits |= uint8_t(0x80 >> column);
            }
            font[size_t(code * CHARACTER_ROWS + row)] = bits;
        }
    }
    return font;
}
