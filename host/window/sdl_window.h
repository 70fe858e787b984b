// The window a frame is shown in: a 4:3 picture (picture_rect.h) on black, resizable, with a
// fullscreen mode. Both modes fill it: mode 0x13's 320x200 and text mode's 640x400. Pixels are
// first enlarged by whole factors and then smoothed down to the picture's size, so the lines
// stretched to 4:3 stay even without blurring.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

#include "host/frame_image.h"
#include "host/picture_rect.h"
#include "host/sdl_runner.h"

class SdlWindow {
  public:
    // Needs SDL's video subsystem; throws std::runtime_error when no window can be made.
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void present(const Frame& frame);
    void toggle_fullscreen();
    void set_title(const std::string& title);
    // Where the window is and how large, as SDL last heard from the window system.
    SDL_Rect place() const;

  private:
    void fit_frame_texture(int width, int height);
    SDL_Texture* enlarged(const PictureRect& rect);

    bool integer_scaling_;
    SDL_Window* window_ = nullptr;
    SDL_Rect windowed_{};  // the window's place and size outside fullscreen
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_texture_ = nullptr;     // the size of the frame's picture
    SDL_Texture* enlarged_texture_ = nullptr;  // the frame at whole factors, when it helps
    int enlarged_width_ = 0;
    int enlarged_height_ = 0;
    ArgbImage image_;
};
