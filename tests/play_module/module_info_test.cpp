// play-module --info: the facts of modules of both kinds, against values worked out by hand.
#include "host/play_module/module_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/temporary_folder.h"
#include "tests/support/module_builder.h"
#include "tests/tools/modconv/module_builder.h"
#include "tools/modconv/mod_writer.h"

namespace {

struct ModuleInfo : ::testing::Test {
    TemporaryFolder folder;
    std::ostringstream out, err;

    nlohmann::json json_of(const std::vector<std::filesystem::path>& files, int status = 0) {
        EXPECT_EQ(print_module_info(files, true, out, err), status) << err.str();
        return nlohmann::json::parse(out.str());
    }
};

}  // namespace

// Two patterns at speed 6, tempo 125: one row time before the first row, then 128 rows of
// 1,200 interrupts of 120 timer clocks: 154,800 x 120 / 1,193,182 = 15.568 s.
TEST_F(ModuleInfo, ANativeModulesFactsAndItsDurationOnTheSilentDevice) {
    ModuleBuilder module(4);
    module.orders({0, 1}).patterns(2).sample(1, 100, 64, 10, 90).sample(3, 8, 20);
    const auto file = folder.write("two.fen", module.build());
    const nlohmann::json songs = json_of({file});
    ASSERT_EQ(songs.size(), 1u);
    const nlohmann::json& song = songs[0];
    EXPECT_EQ(song["format"], "the system's own");
    EXPECT_EQ(song["converted"], false);
    EXPECT_EQ(song["channels"], 4);
    EXPECT_EQ(song["orders"], 2);
    EXPECT_EQ(song["patterns"], 2);
    EXPECT_NEAR(song["duration_seconds"].get<double>(), 15.568, 0.001);
    ASSERT_EQ(song["samples"].size(), 2u);
    const nlohmann::json& first = song["samples"][0];
    EXPECT_EQ(first["number"], 1);
    EXPECT_EQ(first["length"], 200);
    EXPECT_EQ(first["loop_start"], 20);
    EXPECT_EQ(first["loop_length"], 180);
    EXPECT_EQ(first["volume"], 64);
    EXPECT_EQ(song["samples"][1]["number"], 3);
    EXPECT_EQ(song["samples"][1]["length"], 16);
}

// Three positions, a speed of 3 from the first row on and a jump back to position 0 on the
// last row of position 1: one row time of 1,200 interrupts before the first row (the speed is
// read with it), then 128 rows of 600 interrupts; the jump back ends the song there.
TEST_F(ModuleInfo, AConvertedModulesTitleSamplesAndDuration) {
    modconv::TrackerModule tracker = modconv::test::make_module(4, 3);
    std::memcpy(tracker.title.data(), "info test", 9);
    modconv::test::set_sample(tracker, 2, 300, 40, 100, 200);
    std::memcpy(tracker.samples[1].name.data(), "bell", 4);
    tracker.cell(0, 0, 0) = modconv::test::cell(0, 0, 0xF, 3);
    tracker.cell(1, 63, 1) = modconv::test::cell(0, 0, 0xB, 0);
    const auto file = folder.write("song.mod", modconv::write_tracker_module(tracker));
    const nlohmann::json song = json_of({file})[0];
    EXPECT_EQ(song["title"], "info test");
    EXPECT_EQ(song["converted"], true);
    EXPECT_EQ(song["format"].get<std::string>().rfind("M.K., 4 channels", 0), 0u);
    EXPECT_EQ(song["orders"], 3);
    EXPECT_EQ(song["patterns"], 3);
    EXPECT_NEAR(song["duration_seconds"].get<double>(), (1200 + 128 * 600) * 120 / 1193182.0,
                0.001);
    ASSERT_EQ(song["samples"].size(), 1u);
    EXPECT_EQ(song["samples"][0]["name"], "bell");
    EXPECT_EQ(song["samples"][0]["length"], 300);
    EXPECT_EQ(song["samples"][0]["loop_start"], 100);
    EXPECT_EQ(song["samples"][0]["volume"], 40);
}

TEST_F(ModuleInfo, TextForPeopleAndAnUnreadableFileReportedBesideTheOthers) {
    ModuleBuilder module(8);
    module.orders({0}).patterns(1);
    const auto file = folder.write("eight.fen", module.build());
    EXPECT_EQ(print_module_info({folder.path() / "missing.mod", file}, false, out, err), 1);
    EXPECT_NE(err.str().find("missing.mod"), std::string::npos) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("Channels.: 8\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Orders...: 1\n"), std::string::npos) << text;
    // One row time before the first row and 64 rows: 65 x 1,200 x 120 / 1,193,182 = 7.8 s.
    EXPECT_NE(text.find("Duration.: 0:07.8\n"), std::string::npos) << text;
}
