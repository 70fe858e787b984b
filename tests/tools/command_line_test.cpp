// The option checks every program shares: the text as typed is judged, and the message names
// the value and what is allowed.
#include "tools/cli/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A CLI11 validator returns an empty string for a value it accepts and the message otherwise.
// Taking the text by value gives the validator a string of its own to work on, since it may be
// handed one it can change.
std::string judged(const CLI::Validator& check, std::string text) {
    return check(text);
}

TEST(CommandLine, NumbersAreJudgedAsTyped) {
    // The last argument shuts out the lower bound itself: with it "0" is refused and the message
    // says "more than 0", while the level below accepts "0" and its message says "from 0 to 1".
    const CLI::Validator seconds = number_in(0, 86400, "seconds", true);
    const CLI::Validator level = number_in(0, 1, "of the full level");
    // The cases separate three refusals: not a number, not finite, and out of range. A number too
    // large or too small for a double, such as 1e999 or 1e-999, still counts as a number and is
    // reported as out of range.
    const struct {
        const CLI::Validator& check;
        const char* text;
        const char* message;  // empty: allowed
    } cases[] = {
        {seconds, "30", ""},
        {seconds, "0.25", ""},
        {seconds, "86400", ""},
        {seconds, "2.5e1", ""},
        {seconds, "0", "\"0\" is out of range; expected more than 0 and at most 86400 seconds"},
        {seconds, "-1", "\"-1\" is out of range; expected more than 0 and at most 86400 seconds"},
        {seconds, "86400.5",
         "\"86400.5\" is out of range; expected more than 0 and at most "
         "86400 seconds"},
        {seconds, "1e300",
         "\"1e300\" is out of range; expected more than 0 and at most 86400 "
         "seconds"},
        {seconds, "1e999",
         "\"1e999\" is out of range; expected more than 0 and at most 86400 "
         "seconds"},
        {seconds, "1e-999",
         "\"1e-999\" is out of range; expected more than 0 and at most 86400 "
         "seconds"},
        {seconds, "nan",
         "\"nan\" is not a finite number; expected more than 0 and at most "
         "86400 seconds"},
        {seconds, "inf",
         "\"inf\" is not a finite number; expected more than 0 and at most "
         "86400 seconds"},
        {seconds, "abc", "\"abc\" is not a number; expected more than 0 and at most 86400 seconds"},
        {seconds, "5s", "\"5s\" is not a number; expected more than 0 and at most 86400 seconds"},
        {seconds, "", "\"\" is not a number; expected more than 0 and at most 86400 seconds"},
        {level, "0", ""},
        {level, "1.5", "\"1.5\" is out of range; expected from 0 to 1 of the full level"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(judged(c.check, c.text), c.message) << "\"" << c.text << "\"";
}

TEST(CommandLine, WholeNumbersAndWordsAreJudgedAsTyped) {
    // The text given here follows "a whole number of" in the message. Twenty digits do not fit in
    // 64 bits, yet they must be called out of range, and "2.5" gets a different message from
    // "two".
    const CLI::Validator scale = whole_number_in(1, 16, "times 320 x 240");
    // The message lists the words in this order, and the match is case-sensitive, so "SB" is
    // refused.
    const CLI::Validator card = one_of({"both", "gus", "sb", "none"});
    const struct {
        const CLI::Validator& check;
        const char* text;
        const char* message;
    } cases[] = {
        {scale, "1", ""},
        {scale, "16", ""},
        {scale, "17",
         "\"17\" is out of range; expected a whole number of times 320 x 240 from 1 "
         "to 16"},
        {scale, "99999999999999999999",
         "\"99999999999999999999\" is out of range; expected a "
         "whole number of times 320 x 240 from 1 to 16"},
        {scale, "2.5",
         "\"2.5\" is not a whole number; expected a whole number of times 320 x "
         "240 from 1 to 16"},
        {scale, "two",
         "\"two\" is not a number; expected a whole number of times 320 x 240 from "
         "1 to 16"},
        {card, "sb", ""},
        {card, "SB", "\"SB\" is not allowed; expected one of both, gus, sb, none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(judged(c.check, c.text), c.message) << "\"" << c.text << "\"";
}

}  // namespace
