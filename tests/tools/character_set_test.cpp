// The text-mode character set from its art: every printable code drawn, accented letters that
// are their base letters with a mark, and art that names the wrong character refused.
#include "tools/character_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

const Bytes& character_set() {
    static const Bytes font = make_character_set(
        read_text_file(std::filesystem::path(FENWALDO_SOURCE_DIR) / "assets" / "vga_font.txt"));
    return font;
}

bool lit(int code) {
    for (int row = 0; row < CHARACTER_ROWS; ++row)
        if (character_set()[size_t(code * CHARACTER_ROWS + row)] != 0) return true;
    return false;
}

TEST(CharacterSet, EveryPrintableCodeIsDrawn) {
    for (int code = 0x21; code <= 0xFE; ++code) {
        if (code == 0x7F) continue;  // a control code in the code page's text
        EXPECT_TRUE(lit(code)) << "code " << std::hex << code << " is blank";
    }
    EXPECT_FALSE(lit(0x20));
    EXPECT_FALSE(lit(0xFF)) << "a space that does not break";
}

TEST(CharacterSet, AccentedLettersAreTheirLettersWithAMark) {
    struct Case {
        int code;
        char base;
        int from_row, to_row;  // rows the letter keeps as they are
    };
    const Case cases[] = {
        {0x80, 'C', 0, 12},  // Ç: the cedilla below
        {0x81, 'u', 5, 15},  // ü
        {0x82, 'e', 5, 15},  // é
        {0x84, 'a', 5, 15},  // ä
        {0x86, 'a', 5, 15},  // å: the ring from row 2
        {0x87, 'c', 0, 12},  // ç
        {0x8E, 'A', 2, 15},  // Ä
        {0x90, 'E', 2, 15},  // É
        {0x94, 'o', 5, 15},  // ö
        {0x98, 'y', 5, 15},  // ÿ: the descender too
        {0x99, 'O', 2, 15},  // Ö
        {0x9A, 'U', 2, 15},  // Ü
        {0xA1, 'i', 5, 15},  // í: the i without its dot
        {0xA4, 'n', 5, 15},  // ñ
        {0xA5, 'N', 2, 15},  // Ñ
    };
    const Bytes& font = character_set();
    for (const Case& c : cases) {
        for (int row = c.from_row; row <= c.to_row; ++row) {
            EXPECT_EQ(font[size_t(c.code * CHARACTER_ROWS + row)],
                      font[size_t(c.base * CHARACTER_ROWS + row)])
                << "code " << std::hex << c.code << " against " << c.base << ", row " << std::dec
                << row;
        }
        bool marked = false;
        for (int row = 0; row < CHARACTER_ROWS; ++row) {
            marked |= font[size_t(c.code * CHARACTER_ROWS + row)] !=
                      font[size_t(c.base * CHARACTER_ROWS + row)];
        }
        EXPECT_TRUE(marked) << "code " << std::hex << c.code << " has no mark";
    }
}

std::string cell(const std::string& header) {
    std::string art = header + "\n";
    for (int row = 0; row < CHARACTER_ROWS; ++row) art += row == 7 ? "..####..\n" : "........\n";
    return art;
}

TEST(CharacterSet, ArtThatNamesTheWrongCharacterIsRefused) {
    struct Case {
        std::string art;
        std::string message;
    };
    const Case cases[] = {
        {cell("char 41 B"), "line 1: code 41 shows \"A\""},
        {cell("char 82 è"), "line 1: code 82 shows \"é\""},
        {cell("char C4 ═"), "line 1: code C4 shows \"─\""},
        {cell("char E1 β"), "line 1: code E1 shows \"ß\""},
        {"# a comment\n" + cell("char 20 blank"), "line 2: code 20 shows \"space\""},
        {cell("char 82 é") + cell("char 82 é"), "line 18: code given twice"},
        {"char 82 é\n........\n", "line 3: expected 8 characters"},
        {"char 8 x\n", "line 1: expected \"char HH CHARACTER\""},
    };
    for (const Case& c : cases) {
        try {
            make_character_set(c.art);
            ADD_FAILURE() << "accepted: " << c.art;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << error.what() << "\nexpected: " << c.message;
        }
    }
    const Bytes font = make_character_set(cell("char 82 é"));
    EXPECT_EQ(font[0x82 * CHARACTER_ROWS + 7], 0x3C);
}

}  // namespace
