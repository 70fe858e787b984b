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
#include "host/real_time_loop.h"
#include "host/scan_codes.h"
#include "host/window/game_controller.h"
#include "host/window/quiet_standard_error.h"
#include "host/window/sdl_audio.h"
#include "host/window/sdl_window.h"
#include "host/window_part.h"
#include "platform/keyboard.h"

namespace {

// SDL is set up for one run and shut down however the run ends. Without a window of its own, the
// run leaves the rest of SDL as it found it (a front end's own window may be open across runs) and
// takes back only the sound it started.
struct SdlSession {
    explicit SdlSession(bool own_window) : own_window_(own_window) {
        const QuietStandardError quiet;
        const Uint32 subsystems = own_window ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : 0;
        if (SDL_InitSubSystem(subsystems) != 0) {
            throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
        }
    }
    ~SdlSession() {
        if (own_window_)
            SDL_Quit();
        else
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

  private:
    bool own_window_;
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

// The window's part of the real-time loop; without a window (sound alone) only the sound.
struct SdlFrontEnd final : RealTimeFrontEnd {
    SdlFrontEnd(std::optional<SdlWindow>& shown_in, std::optional<KeyInput>& keys_from,
                std::optional<GameControllers>& pads, SdlAudio* device)
        : window(shown_in), keys(keys_from), controllers(pads), audio(device) {}

    void present(const Frame& frame) override {
        if (window) window->present(frame);
    }

    void take_input() override {
        if (!window) return;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                throw ProgramExit{ended_status.value_or(STATUS_WINDOW_CLOSED)};
            // Once the program has ended, a fresh key press closes the window.
            if (ended_status && event.type == SDL_KEYDOWN && event.key.repeat == 0)
                throw ProgramExit{*ended_status};
            if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) keys->handle(event.key);
            if (controllers) controllers->handle(event);
        }
    }

    void play(const std::vector<AudioBatch>& sound) override {
        if (audio) audio->queue(sound);
    }

    void wait_until(std::chrono::steady_clock::time_point moment) override {
        std::this_thread::sleep_until(moment);
    }

    void program_ended(int status) override {
        ended_status = status;
        window->set_title(ended_title);
    }

    std::optional<SdlWindow>& window;
    std::optional<KeyInput>& keys;
    std::optional<GameControllers>& controllers;
    SdlAudio* audio;
    std::string ended_title;
    std::optional<int> ended_status;  // set once the program has ended
};

int run_sdl_window(Machine& machine, const Program& program, const SdlOptions& options) {
    const SdlSession session(options.show_window);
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
    SdlFrontEnd front_end{window, keys, controllers, audio.get()};

    RealTimeOptions real_time;
    real_time.audio = options.audio;
    real_time.on_frame = options.on_frame;
    real_time.max_frames = options.max_frames;
    real_time.hold_end_screen = window && !options.ended_title.empty();
    front_end.ended_title = options.ended_title;
    return run_real_time(machine, program, front_end, real_time);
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
