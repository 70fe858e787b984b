// A game controller on the host becomes the analogue joystick on the machine's game port:
// the left stick is stick A (axes 0 and 1), the right stick stick B (axes 2 and 3), and the
// face buttons A, B, X, Y are the port's buttons A1, A2, B1, B2. Only the first controller
// plugged in is used.
//
// The game port device (platform/game_port.h) takes positions and buttons through
//     void set_axis(int axis, double position);   // axis 0..3: A-X, A-Y, B-X, B-Y;
//                                                 // 0 left or up, 0.5 centred, 1 right or down
//     void set_button(int button, bool pressed);  // button 0..3: A1, A2, B1, B2
// and turns them into its one-shot timings and button bits itself.
#pragma once

#include <SDL2/SDL.h>

class GamePort;

class GameControllers {
public:
    GameControllers() = default;
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // Handles controller events (plugging in and out, stick motion, buttons); ignores others.
    void handle(const SDL_Event& event, GamePort& port);

private:
    void close();

    SDL_GameController* controller_ = nullptr;
    SDL_JoystickID instance_ = -1;
};
