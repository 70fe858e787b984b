// The --fx option's triggers.
#include "host/play_module/fx_script.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(FxScript, TriggersInTimeOrderInPitClocks) {
    const std::vector<EffectTrigger> expected = {
        {0, 2}, {596'591, 4}, {2'982'955, 1}, {2'982'955, 3}, {4'772'728, 1}};
    EXPECT_EQ(parse_fx_script("1@2.5s,3@2.5,1@4s,2@0,4@0.5s"), expected)
        << "2.5 s is 2,982,955 clocks (rounded); equal times keep their order";
}

TEST(FxScript, EntriesThatAreNotUnderstood) {
    // Effects 0, 5 and 12 lie outside the 1 to 4 accepted above; a stray comma fails the whole
    // script, even beside a good entry.
    for (const char* text : {"", "1", "1@", "@2", "0@1s", "5@1s", "12@1s", "a@1", "1@x", "1@-1",
                             "1@2.5ss", "1@2 s", "1@1e9", "1@2,", ",1@2", "1@2;2@3"}) {
        EXPECT_THROW(parse_fx_script(text), std::invalid_argument) << '"' << text << '"';
    }
}
