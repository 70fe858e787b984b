#include "host/window/sdl_window.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "host/picture_rect.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

// The largest whole scale whose picture takes at most three quarters of the desktop.
int default_scale() {
    SDL_Rect desktop{};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) return 2;
    const int scale =
        std::min(desktop.w * 3 / 4 / PICTURE_BASE_WIDTH, desktop.h * 3 / 4 / PICTURE_BASE_HEIGHT);
    return std::max(scale, 1);
}

// The scale asked for, or the largest whose window fits the display when it would not (said
// on standard error: a window larger than the screen cannot be seen whole, nor moved back).
int fitted_scale(int scale) {
    SDL_Rect desktop{};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) return scale;
    const int largest =
        std::max(std::min(desktop.w / PICTURE_BASE_WIDTH, desktop.h / PICTURE_BASE_HEIGHT), 1);
    if (scale <= largest) return scale;
    std::cerr << "--scale " << scale << " would make a window of " << PICTURE_BASE_WIDTH * scale
              << " x " << PICTURE_BASE_HEIGHT * scale << ", larger than the display's " << desktop.w
              << " x " << desktop.h << ": it opens at scale " << largest << ".\n";
    return largest;
}

int ceil_div(int a, int b) {
    return (a + b - 1) / b;
}

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& options) : integer_scaling_(options.integer_scaling) {
    const int scale = options.scale > 0 ? fitted_scale(options.scale) : default_scale();
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         PICTURE_BASE_WIDTH * scale, PICTURE_BASE_HEIGHT * scale, flags);
    if (window_ == nullptr) fail("cannot open a window");
    windowed_ = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, PICTURE_BASE_WIDTH * scale,
                 PICTURE_BASE_HEIGHT * scale};
    SDL_SetWindowMinimumSize(window_, PICTURE_BASE_WIDTH, PICTURE_BASE_HEIGHT);
    // No vertical sync: the runner paces frames to the machine's 70 Hz itself.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) fail("cannot draw in the window");
    fit_frame_texture(GRAPHICS_WIDTH, GRAPHICS_HEIGHT);
}

void SdlWindow::fit_frame_texture(int width, int height) {
    if (frame_texture_ != nullptr) {
        int texture_width = 0;
        int texture_height = 0;
        SDL_QueryTexture(frame_texture_, nullptr, nullptr, &texture_width, &texture_height);
        if (texture_width == width && texture_height == height) return;
        SDL_DestroyTexture(frame_texture_);
    }
    frame_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
    if (frame_texture_ == nullptr) fail("cannot make the frame texture");
    SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest);
}

void SdlWindow::set_title(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

SdlWindow::~SdlWindow() {
    if (enlarged_texture_ != nullptr) SDL_DestroyTexture(enlarged_texture_);
    if (frame_texture_ != nullptr) SDL_DestroyTexture(frame_texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

SDL_Rect SdlWindow::place() const {
    SDL_Rect rect{};
    SDL_GetWindowPosition(window_, &rect.x, &rect.y);
    SDL_GetWindowSize(window_, &rect.w, &rect.h);
    return rect;
}

// Back from fullscreen the window takes the size and place it had before, which not every
// window manager gives back by itself.
void SdlWindow::toggle_fullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (fullscreen) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    } else {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

void SdlWindow::present(const Frame& frame) {
    frame_to_argb(frame, image_);
    fit_frame_texture(image_.width, image_.height);
    SDL_UpdateTexture(frame_texture_, nullptr, image_.argb.data(), image_.width * 4);

    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const PictureRect rect = picture_rect(width, height, integer_scaling_);
    SDL_Texture* source = enlarged(rect);

    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderCopy(renderer_, source, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

// The frame enlarged by the smallest whole factors that reach the picture's size, drawn with
// nearest pixels; the final step to the picture is then a slight linear reduction. Falls back
// to the frame itself where the renderer cannot draw into textures.
SDL_Texture* SdlWindow::enlarged(const PictureRect& rect) {
    const int frame_width = image_.width;
    const int frame_height = image_.height;
    const int width = frame_width * std::max(ceil_div(rect.width, frame_width), 1);
    const int height = frame_height * std::max(ceil_div(rect.height, frame_height), 1);
    if ((width == frame_width && height == frame_height) || !SDL_RenderTargetSupported(renderer_)) {
        return frame_texture_;
    }
    if (enlarged_texture_ == nullptr || width != enlarged_width_ || height != enlarged_height_) {
        if (enlarged_texture_ != nullptr) SDL_DestroyTexture(enlarged_texture_);
        enlarged_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_TARGET, width, height);
        if (enlarged_texture_ == nullptr) return frame_texture_;
        SDL_SetTextureScaleMode(enlarged_texture_, SDL_ScaleModeLinear);
        enlarged_width_ = width;
        enlarged_height_ = height;
    }
    SDL_SetRenderTarget(renderer_, enlarged_texture_);
    SDL_RenderCopy(renderer_, frame_texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    return enlarged_texture_;
}
