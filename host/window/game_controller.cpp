/*
 * Passes one SDL controller's state on to the machine's game port. The constructor takes a device
 * already there; from then on handle opens, closes or updates as SDL's events arrive. controller_
 * and instance_ change together, and instance_ decides whose events count.
 */
#include "host/window/game_controller.h"

#include "platform/game_port.h"

namespace {

// Stick axes in the port's order, and the controller buttons for A1, A2, B1, B2.
constexpr SDL_GameControllerAxis AXES[] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
                                           SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY};
constexpr SDL_GameControllerButton BUTTONS[] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};

// The place in the table is the port's own axis or button number; -1 marks an input the port
// lacks, such as a trigger.
template <typename T, size_t N>
int index_of(const T (&table)[N], int value) {
    for (size_t i = 0; i < N; ++i) {
        if (table[i] == value) return int(i);
    }
    return -1;
}

// SDL's -32,768 (left, up) .. 32,767 (right, down) as the port's 0 .. 1.
double position(Sint16 value) {
    // -32,768 gives 0, 32,767 gives 1, and 0 gives 32,768 / 65,535, just over a half.
    return (double(value) + 32768.0) / 65535.0;
}

}  // namespace

GameControllers::GameControllers(GamePort& port) : port_(port) {
    // A device that fails to open leaves controller_ null, so the search goes on to the next.
    for (int i = 0; i < SDL_NumJoysticks() && controller_ == nullptr; ++i) {
        if (SDL_IsGameController(i)) open(i);
    }
}

GameControllers::~GameControllers() {
    close();
}

void GameControllers::open(int device_index) {
    controller_ = SDL_GameControllerOpen(device_index);
    if (controller_ == nullptr) return;
    // Later events name the controller by instance id, not by the device index that opened it.
    instance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    for (int stick = 0; stick < 2; ++stick) port_.attach(stick);
    // Events report only changes, so the present positions and buttons are read once here.
    for (int axis = 0; axis < 4; ++axis) {
        port_.set_axis(axis, position(SDL_GameControllerGetAxis(controller_, AXES[axis])));
    }
    for (int button = 0; button < 4; ++button) {
        port_.set_button(button, SDL_GameControllerGetButton(controller_, BUTTONS[button]) != 0);
    }
}

void GameControllers::close() {
    if (controller_ == nullptr) return;
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    instance_ = -1;
    // A closed controller sends no release events, so held buttons are let go here.
    for (int button = 0; button < 4; ++button) port_.set_button(button, false);
    for (int stick = 0; stick < 2; ++stick) port_.detach(stick);
}

void GameControllers::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index; in the other events it is an instance id.
            if (controller_ == nullptr) open(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (event.cdevice.which == instance_) close();
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.which == instance_) {
                const int axis = index_of(AXES, event.caxis.axis);
                if (axis >= 0) port_.set_axis(axis, position(event.caxis.value));
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (event.cbutton.which == instance_) {
                const int button = index_of(BUTTONS, event.cbutton.button);
                if (button >= 0) port_.set_button(button, event.cbutton.state == SDL_PRESSED);
            }
            break;
        default:
            break;
    }
}
