// Draws what Dear ImGui made for a frame with SDL's renderer: its font atlas as a texture and
// its triangle lists through SDL_RenderGeometryRaw, clipped to each command's rectangle.
#pragma once

#include <SDL2/SDL.h>
#include <imgui.h>

class ImGuiSdlDrawing {
  public:
    // Needs a current ImGui context; throws std::runtime_error when the atlas cannot be made.
    explicit ImGuiSdlDrawing(SDL_Renderer* renderer);
    ~ImGuiSdlDrawing();
    ImGuiSdlDrawing(const ImGuiSdlDrawing&) = delete;
    ImGuiSdlDrawing& operator=(const ImGuiSdlDrawing&) = delete;

    void draw(const ImDrawData& data);

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* font_ = nullptr;
};
