/*
 * Checks the console texts and the small printers of the sound code against a fake PC that
 * collects console output in a string. The store starts out scrambled, prepare_messages turns it
 * into readable text once and sets a flag, and the port messages are printed after that step. The
 * number and character printers are called without it.
 */
#include "sound/hardware/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_pc.h"
#include "tests/support/readable_message.h"

namespace {

struct Messages : ::testing::Test {
    FakePc pc;
    SoundContext sound{pc};
};

// Leaves out the last four bytes, which hold the end marker and not text.
std::string store_as_text(const MessageStore& store) {
    return std::string(store.begin(), store.end() - 4);
}

std::string all_texts() {
    std::string joined;
    for (std::string_view text : MESSAGE_TEXTS) joined += text;
    return joined;
}

}  // namespace

TEST_F(Messages, ImageHoldsTheTextsScrambled) {
    const std::string stored = store_as_text(sound.state.console_texts);
    for (Message m : {MSG_SB_FOUND, MSG_SILENT, MSG_NO_STICK})
        EXPECT_EQ(stored.find(readable(m).substr(0, 8)), std::string::npos);
}

TEST_F(Messages, PreparedOnceAndMarkerKept) {
    prepare_messages(sound);
    EXPECT_EQ(sound.state.messages_ready, 1);
    EXPECT_EQ(store_as_text(sound.state.console_texts), all_texts());
    const auto& s = sound.state.console_texts;
    // The marker is put together low byte first.
    uint32_t marker = uint32_t(s[s.size() - 4]) | uint32_t(s[s.size() - 3]) << 8 |
                      uint32_t(s[s.size() - 2]) << 16 | uint32_t(s[s.size() - 1]) << 24;
    EXPECT_EQ(marker, MESSAGE_END_MARKER);

    prepare_messages(sound);  // a second preparation must not descramble again
    EXPECT_EQ(store_as_text(sound.state.console_texts), all_texts());
}

TEST_F(Messages, PortMessageShowsThePortInHexadecimal) {
    prepare_messages(sound);
    // The port is passed as decimal 240, not 0x240: its decimal digits are printed as they stand
    // and the h is added behind them.
    print_port_message(sound, MSG_SB_FOUND, 240, INIT_AUTO);
    EXPECT_EQ(pc.console, readable(MSG_SB_FOUND) + "240h)\r\n");
}

TEST_F(Messages, PortMessageSilentInQuietModeOnly) {
    prepare_messages(sound);
    print_port_message(sound, MSG_GUS_ENV, 260, INIT_QUIET);
    EXPECT_EQ(pc.console, "");
    print_port_message(sound, MSG_GUS_ENV, 260, 7);
    EXPECT_EQ(pc.console, readable(MSG_GUS_ENV) + "260h)\r\n");
}

TEST_F(Messages, Numbers) {
    struct Case {
        uint16_t number;
        const char* text;
    };
    for (Case c :
         {Case{0, "0"}, Case{7, "7"}, Case{10, "10"}, Case{210, "210"}, Case{65535, "65535"}}) {
        pc.console.clear();
        print_decimal(sound, c.number);
        EXPECT_EQ(pc.console, c.text);
    }
    struct Case10 {
        uint32_t number;
        const char* text;
    };
    // Ten digits with leading zeros and one space; 4,294,967,295 is the largest 32-bit value and
    // fills the field.
    for (Case10 c : {Case10{0, "0000000000 "}, Case10{1234, "0000001234 "},
                     Case10{4'294'967'295u, "4294967295 "}, Case10{1'000'000'000, "1000000000 "}}) {
        pc.console.clear();
        print_decimal10(sound, c.number);
        EXPECT_EQ(pc.console, c.text);
    }
}

TEST_F(Messages, SmallPrinters) {
    print_char(sound, 'x');
    print_digit(sound, 9);
    print_digit_space(sound, 3);
    print_counted_text(sound, "abcdef", 4);
    // The counted text stops after 4 characters and ends the line with \n\r, the reverse of the
    // port messages.
    EXPECT_EQ(pc.console, "x93 abcd\n\r");
}
