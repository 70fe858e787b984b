// A game controller on the host becomes the analogue joystick on the machine's game port:
// the left stick is stick A (axes 0 and 1), the right stick stick B (axes 2 and 3), and the
// face buttons A, B, X, Y are the port's buttons A1, A2, B1, B2. The first controller found is
// used; while none is plugged in, no stick is attached to the port.
#pragma once

#include <SDL2/SDL.h>

class GamePort;

class GameControllers {
  public:
    // Needs SDL's game controller subsystem. Takes a controller already plugged in at once, so
    // a program that tests the port at start finds it.
    explicit GameControllers(GamePort& port);
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // Handles controller events (plugging in and out, stick motion, buttons); ignores others.
    void handle(const SDL_Event& event);

  private:
    void open(int device_index);
    void close();

    GamePort& port_;
    SDL_GameController* controller_ = nullptr;
    SDL_JoystickID instance_ = -1;
};
