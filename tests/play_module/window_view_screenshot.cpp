// play-module's window under a virtual X server: a screenshot shows the pattern view with its
// playing row, the scopes move from one screenshot to the next, and it is never a black frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/temporary_folder.h"
#include "tests/support/command_run.h"
#include "tests/support/module_builder.h"
#include "tests/support/virtual_display.h"

namespace {

using namespace virtual_display;

// Four channels holding looping notes of different pitches from row 0 on.
ModuleBuilder held_notes() {
    ModuleBuilder module(4);
    module.orders({0, 1}).patterns(2);
    for (int c = 0; c < 4; ++c) {
        const auto sample = uint8_t(c + 1);
        std::vector<uint8_t> wave(256);
        for (size_t i = 0; i < wave.size(); ++i) wave[i] = uint8_t(i < 128 ? 100 : 156);
        module.sample(sample, 128, 64, 0, 128).sample_data(sample, wave);
        module.cell(0, 0, c, {sample, uint8_t(30 + 5 * c), 0, 0});
    }
    return module;
}

size_t count(const std::vector<Rgb>& pixels, bool (*holds)(Rgb)) {
    size_t n = 0;
    for (Rgb p : pixels) n += holds(p) ? 1 : 0;
    return n;
}

}  // namespace

TEST(WindowView, AScreenshotShowsThePatternAndScopesThatMove) {
    if (std::system("command -v Xvfb && command -v xdpyinfo && command -v import") != 0)
        GTEST_SKIP() << "Xvfb, xdpyinfo or ImageMagick's import is not installed";
    const TemporaryFolder folder("window-view");
    const VirtualDisplay display(folder.path());
    ASSERT_TRUE(display.running());
    const auto module = folder.write("held.fen", held_notes().build());
    const std::string log = quoted(folder.path() / "player.log");
    const std::string pid = quoted(folder.path() / "player.pid");
    // The song lasts five seconds; on a busy machine the window can take about as long to come
    // up, so the player plays on until the test is done with it.
    std::system(("(env -u SDL_VIDEODRIVER DISPLAY=" + display.name() +
                 " SDL_AUDIODRIVER=dummy timeout 60 " + PLAY_MODULE_PATH +
                 " --window --seconds 50 " + quoted(module) + " >" + log + " 2>&1 & echo $! >" +
                 pid + "; wait $!; echo \"exit $?\" >>" + log + ") 2>/dev/null &")
                    .c_str());

    // The window is up once the playing row's colour shows: ImGui's table row, 64, 89, 153.
    const auto playing_row = [](Rgb p) {
        return std::abs(p.r - 64) <= 2 && std::abs(p.g - 89) <= 2 && std::abs(p.b - 153) <= 2;
    };
    std::vector<Rgb> first;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        first = display.screenshot("first");
    } while (count(first, playing_row) < 2000 && std::chrono::steady_clock::now() < end);
    ASSERT_EQ(first.size(), size_t(SCREEN_WIDTH * SCREEN_HEIGHT));
    std::ifstream said_file(folder.path() / "player.log");
    std::string said{std::istreambuf_iterator<char>(said_file), {}};
    said += " on display " + display.name();
    EXPECT_GE(count(first, playing_row), 2000u) << "a highlighted pattern row; " << said;
    // Far from black: the window's panels cover most of the screen.
    const size_t lit = count(first, [](Rgb p) { return p.r + p.g + p.b > 30; });
    EXPECT_GT(lit, first.size() / 2);

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<Rgb> second = display.screenshot("second");
    ASSERT_EQ(second.size(), first.size());
    // The scopes sit in the band under the heading; the notes there play on, so they move.
    size_t moved = 0;
    for (int y = 150; y < 240; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const Rgb a = first[size_t(y * SCREEN_WIDTH + x)];
            const Rgb b = second[size_t(y * SCREEN_WIDTH + x)];
            moved += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
        }
    EXPECT_GT(moved, 200u);
    std::system(("kill $(cat " + quoted(folder.path() / "player.pid") + ") 2>/dev/null").c_str());
}
