/*
 * Checks that text printed through the DOS services also lands in text memory at segment 0xB800,
 * with teletype rules for control characters and scrolling. Each test runs a short program and
 * then inspects the machine's memory after it has ended. In graphics mode the text must reach the
 * host's output but not the text screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"

namespace {

// Each cell is two bytes, character then attribute, so row 1 starts at offset 160. Trailing blanks
// are cut; on a blank row the search gives `npos`, and adding 1 wraps to 0, so the result is
// empty.
std::string text_row(const Pc& pc, int row) {
    std::string text;
    for (int column = 0; column < 80; ++column) {
        text += char(pc.peek8(0xB800, uint16_t((row * 80 + column) * 2)));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(TextConsole, DosOutputAppearsOnTheTextScreenAsTheTeletypeWritesIt) {
    TestConsole console;
    Machine machine(console.config());
    machine.run([](Pc& pc) {
        pc.bios_set_video_mode(0x13);
        pc.bios_set_video_mode(3);
        pc.dos_print_string("Hello\r\nworld$");
        // Backspace only moves the cursor back, so the next character replaces the "d" of "world".
        pc.dos_print_char('\b');
        pc.dos_print_char('D');
        pc.dos_write(2, "\r\n!", 3);
    });
    EXPECT_EQ(text_row(machine, 0), "Hello");
    EXPECT_EQ(text_row(machine, 1), "worlD");
    EXPECT_EQ(text_row(machine, 2), "!");
    EXPECT_EQ(machine.peek8(0xB800, 1), 0x07);  // light grey on black
    EXPECT_EQ(machine.peek8(0x40, 0x50), 1);    // cursor column
    EXPECT_EQ(machine.peek8(0x40, 0x51), 2);    // cursor row
}

TEST(TextConsole, ScrollsUpPastTheLastRow) {
    TestConsole console;
    Machine machine(console.config());
    machine.run([](Pc& pc) {
        for (int line = 0; line < 30; ++line) {
            std::string text = "line " + std::to_string(line) + "\r\n$";
            pc.dos_print_string(text.c_str());
        }
    });
    // 30 lines and a final line feed: lines 6..29 on rows 0..23, row 24 blank.
    EXPECT_EQ(text_row(machine, 0), "line 6");
    EXPECT_EQ(text_row(machine, 23), "line 29");
    EXPECT_EQ(text_row(machine, 24), "");
}

TEST(TextConsole, TextScreenIsLeftAloneInGraphicsMode) {
    TestConsole console;
    Machine machine(console.config());
    machine.run([](Pc& pc) {
        pc.bios_set_video_mode(0x13);
        // The `$` ends the string and is not printed.
        pc.dos_print_string("x$");
    });
    EXPECT_EQ(machine.peek8(0xB800, 0), ' ');  // still the power-on blank
    EXPECT_EQ(console.out.str(), "x");
}

}  // namespace
