// The window part: the real-time run behind sdl_runner.h, loaded on demand (window_part.h).
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/optional_part.h"
#include "host/scan_codes.h"
#include "host/window/game_controller.h"
#include "host/window/quiet_standard_error.h"
#include "host/window/sdl_audio.h"
#include "host/window/sdl_window.h"
#include "host/window_part.h"
#include "platform/keyboard.h"

namespace {

using WallClock = std::chrono::steady_clock;

// SDL is set up for one run and shut down however the run ends.
struct SdlSession {
    explicit SdlSession(Uint32 subsystems) {
        const QuietStandardError quiet;
        if (SDL_Init(subsystems) != 0) {
            throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
        }
    }
    ~SdlSession() { SDL_Quit(); }
};

// Keeps the wall clock in step with the virtual clock. After a stall (a dragged window, a
// debugger) it starts counting afresh instead of racing to catch up.
class Pacer {
  public:
    void wait_for(VirtualTime time) {
        const auto now = WallClock::now();
        if (!start_) {
            restart(now, time);
            return;
        }
        const auto elapsed = std::chrono::duration<double>(double(time - virtual_start_) /
                                                           double(TIME_UNITS_PER_SECOND));
        const auto due = *start_ + std::chrono::duration_cast<WallClock::duration>(elapsed);
        if (now > due + MAX_LAG) {
            restart(now, time);
        } else if (due > now) {
            std::this_thread::sleep_until(due);
        }
    }

  private:
    static constexpr auto MAX_LAG = std::chrono::milliseconds(250);

    void restart(WallClock::time_point now, VirtualTime time) {
        start_ = now;
        virtual_start_ = time;
    }

    std::optional<WallClock::time_point> start_;
    VirtualTime virtual_start_ = 0;
};

// Live keys on their way to the keyboard port. Keys taken by the window (Alt+Enter, F11) or by
// the front end (SdlOptions::take_key) never reach the machine, neither press nor release.
class KeyInput {
  public:
    KeyInput(Keyboard& keyboard, SdlWindow& window, std::function<bool(SDL_Scancode)> take_key)
        : keyboard_(keyboard), window_(window), take_key_(std::move(take_key)) {}

    void handle(const SDL_KeyboardEvent& event) {
        const SDL_Scancode key = event.keysym.scancode;
        const bool pressed = event.type == SDL_KEYDOWN;
        if (pressed && is_window_key(event)) {
            taken_.insert(key);
            if (event.repeat == 0) window_.toggle_fullscreen();
            return;
        }
        if (taken_.count(key) != 0) {
            if (!pressed) taken_.erase(key);
            return;
        }
        if (pressed && take_key_ && take_key_(key)) {
            taken_.insert(key);
            return;
        }
        const std::optional<ScanCode> code = set1_scan_code(key);
        if (!code) return;
        if (code->extended) keyboard_.receive(SCAN_EXTENDED_PREFIX);
        keyboard_.receive(pressed ? code->make : uint8_t(code->make | SCAN_BREAK_BIT));
    }

  private:
    static bool is_window_key(const SDL_KeyboardEvent& event) {
        const SDL_Scancode key = event.keysym.scancode;
        const bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
        return key == SDL_SCANCODE_F11 || (enter && (event.keysym.mod & KMOD_ALT) != 0);
    }

    Keyboard& keyboard_;
    SdlWindow& window_;
    std::function<bool(SDL_Scancode)> take_key_;
    std::set<SDL_Scancode> taken_;
};

std::unique_ptr<SdlAudio> open_audio() {
    std::string problem;
    {
        const QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            problem = SDL_GetError();
        } else {
            try {
                return std::make_unique<SdlAudio>();
            } catch (const std::runtime_error& error) {
                problem = error.what();
            }
        }
    }
    std::cerr << "Running without sound: no sound device could be opened (" << problem
              << "); everything else runs as usual.\n";
    return nullptr;
}

int run_sdl_window(Machine& machine, const Program& program, const SdlOptions& options) {
    const SdlSession session(options.show_window ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : 0);
    std::optional<SdlWindow> window;
    std::optional<KeyInput> keys;
    std::optional<GameControllers> controllers;
    if (options.show_window) {
        window.emplace(options.window);
        keys.emplace(machine.keyboard(), *window, options.take_key);
        if (machine.game_port() != nullptr && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            controllers.emplace(*machine.game_port());
    }
    std::unique_ptr<SdlAudio> audio = options.audio ? open_audio() : nullptr;
    Pacer pacer;
    std::vector<AudioBatch> sound;
    FrameLimit limit(options.max_frames);

    return run_with_frame_sink(machine, program, [&](const Frame& frame) {
        if (options.on_frame) options.on_frame(frame);
        if (window) {
            window->present(frame);
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) throw ProgramExit{STATUS_WINDOW_CLOSED};
                if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) keys->handle(event.key);
                if (controllers) controllers->handle(event);
            }
        }

        if (options.audio) {
            sound.clear();
            options.audio(sound);
            if (audio) audio->queue(sound);
        }

        limit.count();
        pacer.wait_for(frame.time);
    });
}

bool display_is_available() {
    if (std::getenv("SDL_VIDEODRIVER") != nullptr) return true;
    const QuietStandardError quiet;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    const std::string driver = SDL_GetCurrentVideoDriver();
    SDL_Quit();
    return driver != "offscreen" && driver != "dummy";
}

}  // namespace

FENWALDO_PART_TABLE(WindowPart, window) = {&run_sdl_window, &display_is_available};
