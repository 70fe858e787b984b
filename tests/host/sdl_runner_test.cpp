// The SDL runner with SDL's dummy video and audio drivers, as under CI: no display
// and no sound card needed.
#include "host/sdl_runner.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "platform/keyboard.h"
#include "tests/host/colour_bars.h"

namespace {

// The test bodies fill in `config` before building their Machine from it, and set the `options`
// callbacks before calling run_sdl.
class SdlRunner : public testing::Test {
  protected:
    void SetUp() override {
        // The 1 replaces a driver already named in the environment, so a desktop's own setting
        // does not open a real window.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The machine writes through this pointer. The stream is a fixture member, so it outlives
        // the Machine local to a test body.
        config.standard_output = &console;
        options.window.scale = 1;
    }

    std::ostringstream console;
    MachineConfig config;
    SdlOptions options;
};

// SDL copies the event into its queue, so the key takes effect when the runner next takes events,
// not during this call.
void push_key(SDL_Scancode key, bool pressed, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

TEST_F(SdlRunner, ScriptedEscapeEndsTheRunWithTheProgramsStatus) {
    config.key_script = {{20, 0x01, KeyEvent::Kind::Press}};
    Machine machine(config);
    int frames = 0;
    int audio_calls = 0;
    options.on_frame = [&](const Frame&) { ++frames; };
    options.audio = [&](std::vector<AudioBatch>& out) {
        ++audio_calls;
        out.push_back({9943.0, std::vector<StereoFrame>(142, StereoFrame{1000, -1000})});
    };
    EXPECT_EQ(run_sdl(machine, colour_bars_main, options), COLOUR_BARS_EXIT_CODE);
    // Frames count from 0, so a key scripted for frame 20 gives 21 callbacks, frames 0 to 20.
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(audio_calls, frames);
}

// Each step pushes host key events at one frame; the keyboard port shows the result at the
// next. Keys the window takes (F11, Alt+Enter) leave the port alone. A live Escape ends it.
TEST_F(SdlRunner, LiveKeysReachTheKeyboardPortAsScanCodes) {
    struct Step {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; a step acts
        // through SDL's queue alone.
        void (*push)();
        uint8_t port_after;
    };
    // A release is the press code with 0x80 added: 0x1E becomes 0x9E, 0x48 becomes 0xC8. F11 and
    // Alt+Enter come while the up arrow is held, so a leaked key would replace its 0x48.
    const Step steps[] = {
        {"A pressed", [] { push_key(SDL_SCANCODE_A, true); }, 0x1E},
        {"A released", [] { push_key(SDL_SCANCODE_A, false); }, 0x9E},
        {"up arrow pressed", [] { push_key(SDL_SCANCODE_UP, true); }, 0x48},
        {"F11", [] { push_key(SDL_SCANCODE_F11, true), push_key(SDL_SCANCODE_F11, false); }, 0x48},
        {"Alt+Enter",
         [] {
             push_key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
             push_key(SDL_SCANCODE_RETURN, false);
         },
         0x48},
        {"up arrow released", [] { push_key(SDL_SCANCODE_UP, false); }, 0xC8},
    };
    Machine machine(config);
    size_t frame = 0;
    options.on_frame = [&](const Frame&) {
        // Frame n checks step n - 1 and then pushes step n, so frame 0 has nothing to check. With
        // six steps, frame 6 checks the last one and pushes Escape, which makes seven frames.
        if (frame > 0 && frame <= std::size(steps)) {
            EXPECT_EQ(machine.keyboard().last_scan_code(), steps[frame - 1].port_after)
                << steps[frame - 1].name;
        }
        if (frame < std::size(steps)) steps[frame].push();
        if (frame == std::size(steps)) push_key(SDL_SCANCODE_ESCAPE, true);  // the program ends
        ++frame;
    };
    // This config has no key script, so a lost Escape would leave nothing else to end the run.
    options.max_frames = 100;
    EXPECT_EQ(run_sdl(machine, colour_bars_main, options), COLOUR_BARS_EXIT_CODE);
    EXPECT_EQ(frame, std::size(steps) + 1);
}

TEST_F(SdlRunner, ClosingTheWindowEndsTheRunAtOnce) {
    Machine machine(config);
    int frames = 0;
    options.on_frame = [&](const Frame&) {
        if (++frames == 3) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    // The status is the runner's own, since the program did not reach its end.
    EXPECT_EQ(run_sdl(machine, colour_bars_main, options), STATUS_WINDOW_CLOSED);
    EXPECT_EQ(frames, 3);
}

// After the program's end the window stays on its last screen, titled so, until a key or the
// window's closing; either way the status is the program's.
TEST_F(SdlRunner, WithAnEndedTitleTheWindowWaitsForAKeyAfterTheProgramsEnd) {
    const std::pair<const char*, void (*)()> endings[] = {
        {"a key", [] { push_key(SDL_SCANCODE_A, true); }},
        {"closing",
         [] {
             SDL_Event quit{};
             quit.type = SDL_QUIT;
             SDL_PushEvent(&quit);
         }},
    };
    for (const auto& [name, end] : endings) {
        config.key_script = {{20, 0x01, KeyEvent::Kind::Press}};  // the bars end at frame 20
        Machine machine(config);
        options.ended_title = "Bars: the program has ended";
        std::vector<uint8_t> modes;
        std::string title;
        options.on_frame = [&](const Frame& frame) {
            modes.push_back(frame.video_mode);
            // The count is taken after the push, so this is the callback with index 30, ten frames
            // after the program's end.
            if (modes.size() == 31) {
                // The callback is not given the window, so it is looked up by id. SDL gives no
                // window the id 0.
                for (Uint32 id = 1; id < 16 && title.empty(); ++id) {
                    if (SDL_Window* window = SDL_GetWindowFromID(id))
                        title = SDL_GetWindowTitle(window);
                }
                end();
            }
        };
        EXPECT_EQ(run_sdl(machine, colour_bars_main, options), COLOUR_BARS_EXIT_CODE) << name;
        // This must be an ASSERT, as the lines below index up to 30. Exactly 31 also shows that no
        // frame followed the ending.
        ASSERT_EQ(modes.size(), 31u) << name;
        EXPECT_EQ(modes[19], 0x13) << name;
        EXPECT_EQ(modes[30], 3) << name << ": the text screen the program left";
        EXPECT_EQ(title, options.ended_title) << name;
    }
}

}  // namespace
