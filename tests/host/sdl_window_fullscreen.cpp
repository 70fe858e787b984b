// The window under a virtual X server with no window manager, which gives nothing back by
// itself: after fullscreen and back the window has the size and place it had before.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/temporary_folder.h"
#include "host/window/sdl_window.h"
#include "tests/support/virtual_display.h"

namespace {

using namespace virtual_display;

bool same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Lets the window system's answers in until the window is `wanted` (or ten seconds pass).
SDL_Rect settle(const SdlWindow& window, const SDL_Rect& wanted) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!same(window.place(), wanted) && std::chrono::steady_clock::now() < end) {
        SDL_PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return window.place();
}

}  // namespace

TEST(SdlWindowFullscreen, BackFromFullscreenTheWindowHasItsSizeAndPlaceAgain) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdpyinfo >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb or xdpyinfo is not installed";
    const TemporaryFolder folder("window-test");
    const VirtualDisplay display(folder.path());
    ASSERT_TRUE(display.running());
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);         // the suite may run with the dummy driver
    setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL state for the leak checker to find
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        WindowOptions options;
        options.scale = 2;  // 640 x 480, centred on the 1280 x 800 screen
        SdlWindow window(options);
        const SDL_Rect windowed{(SCREEN_WIDTH - 640) / 2, (SCREEN_HEIGHT - 480) / 2, 640, 480};
        const SDL_Rect full{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        const auto text = [](const SDL_Rect& r) {
            return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) +
                   "x" + std::to_string(r.h);
        };
        ASSERT_TRUE(same(settle(window, windowed), windowed)) << text(window.place());
        window.toggle_fullscreen();
        ASSERT_TRUE(same(settle(window, full), full)) << text(window.place());
        window.toggle_fullscreen();
        EXPECT_TRUE(same(settle(window, windowed), windowed)) << text(window.place());
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
