/*
 * Checks that an optional part is loaded from a shared library at run time, and that a missing one
 * is reported with its file name and the places searched.
 */
#include "host/optional_part.h"

#include <gtest/gtest.h>

#include "host/window_part.h"

namespace {

TEST(OptionalPart, AMissingPartNamesItsFileAndWhereItWasLookedFor) {
    try {
        load_optional_part("no-such-part");
        FAIL() << "loaded a part that does not exist";
    } catch (const PartUnavailable& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("fenwaldo-no-such-part.so"), std::string::npos) << message;
        EXPECT_NE(message.find("looked in"), std::string::npos) << message;
    }
}

TEST(OptionalPart, APartIsLoadedOnceAndGivesItsTable) {
    const WindowPart& first = optional_part<WindowPart>();
    // Equal addresses show that the second call returned the table already loaded.
    EXPECT_EQ(&first, &optional_part<WindowPart>());
    EXPECT_NE(first.run_sdl, nullptr);
    EXPECT_NE(first.display_available, nullptr);
}

}  // namespace
