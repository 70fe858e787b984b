/*
 * Feeds SDL controller events to the machine's game port. handle() opens the first controller to
 * appear, remembers its instance id and ignores motion, button and removal events from others.
 * AXES and BUTTONS map SDL's codes to port numbers by position, and the small helpers pass the
 * results on.
 */
#include "host/game_controller.h"

#if __has_include("platform/game_port.h")
#include "platform/game_port.h"
// Without the port's header GamePort stays an incomplete type, so the helpers below compile to
// empty bodies.
#define FENWALDO_HAVE_GAME_PORT 1
#endif

namespace {

// Stick axes in the port's order, and the controller buttons for A1, A2, B1, B2.
constexpr SDL_GameControllerAxis AXES[] = {
    SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
    SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY};
// The order is the mapping: X stands at index 2, so it presses port button 2, which is B1.
constexpr SDL_GameControllerButton BUTTONS[] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};

// Gives the position of the value in the table, or -1 for one not listed, such as a trigger or the
// Start button, which handle() then ignores.
template <typename T, size_t N>
int index_of(const T (&table)[N], int value) {
    for (size_t i = 0; i < N; ++i) {
        if (table[i] == value) return int(i);
    }
    return -1;
}

void set_axis([[maybe_unused]] GamePort& port, [[maybe_unused]] int axis,
              [[maybe_unused]] Sint16 value) {
#ifdef FENWALDO_HAVE_GAME_PORT
    // Maps -32768 to 0 and 32767 to 1; a centred 0 lands a hair above 0.5. The sum is made in
    // double, where it cannot overflow a Sint16.
    port.set_axis(axis, (double(value) + 32768.0) / 65535.0);
#endif
}

void set_button([[maybe_unused]] GamePort& port, [[maybe_unused]] int button,
                [[maybe_unused]] bool pressed) {
#ifdef FENWALDO_HAVE_GAME_PORT
    port.set_button(button, pressed);
#endif
}

// The port's sticks are there while a controller is plugged in; without one it is open.
void plug_sticks([[maybe_unused]] GamePort& port, [[maybe_unused]] bool plugged) {
#ifdef FENWALDO_HAVE_GAME_PORT
    for (int stick = 0; stick < 2; ++stick) {
        if (plugged) {
            port.attach(stick);
        } else {
            port.detach(stick);
        }
    }
#endif
}

}  // namespace

GameControllers::~GameControllers() { close(); }

void GameControllers::close() {
    if (controller_ != nullptr) SDL_GameControllerClose(controller_);
    // Resetting both fields makes a second close() harmless and lets the next added controller be
    // opened.
    controller_ = nullptr;
    instance_ = -1;
}

void GameControllers::handle(const SDL_Event& event, GamePort& port) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (controller_ == nullptr) {
                // For this event alone `which` is a device index; the later ones carry an instance
                // id, so that is looked up and kept. If opening fails, controller_ stays null and
                // the next added device is tried.
                controller_ = SDL_GameControllerOpen(event.cdevice.which);
                if (controller_ != nullptr) {
                    instance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
                    plug_sticks(port, true);
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (event.cdevice.which == instance_) {
                plug_sticks(port, false);
                close();
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.which == instance_) {
                const int axis = index_of(AXES, event.caxis.axis);
                if (axis >= 0) set_axis(port, axis, event.caxis.value);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (event.cbutton.which == instance_) {
                const int button = index_of(BUTTONS, event.cbutton.button);
                if (button >= 0) set_button(port, button, event.cbutton.state == SDL_PRESSED);
            }
            break;
        default:
            break;
    }
}
