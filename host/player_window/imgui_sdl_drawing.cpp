/*
 * Uploads ImGui's font atlas once, then turns the draw commands of a frame into SDL geometry
 * calls. The constructor stores the texture in the atlas as its id, and draw gets it back from the
 * commands that use the font. Both the ImGui context and the renderer must outlive this object,
 * because its destructor uses them.
 */
#include "host/player_window/imgui_sdl_drawing.h"

#include <cmath>
#include <stdexcept>
#include <string>

ImGuiSdlDrawing::ImGuiSdlDrawing(SDL_Renderer* renderer) : renderer_(renderer) {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // ABGR8888 names a packed 32-bit value, which on a little-endian machine lies in memory as the
    // R, G, B, A bytes ImGui delivers.
    font_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width,
                              height);
    if (font_ == nullptr)
        throw std::runtime_error(std::string("cannot make the font texture: ") + SDL_GetError());
    SDL_UpdateTexture(font_, nullptr, pixels, width * 4);
    SDL_SetTextureBlendMode(font_, SDL_BLENDMODE_BLEND);
    ImGui::GetIO().Fonts->SetTexID(font_);
}

ImGuiSdlDrawing::~ImGuiSdlDrawing() {
    // The atlas outlives the texture, so its id is cleared before the texture goes.
    ImGui::GetIO().Fonts->SetTexID(nullptr);
    SDL_DestroyTexture(font_);
}

void ImGuiSdlDrawing::draw(const ImDrawData& data) {
    const ImVec2 origin = data.DisplayPos;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        const ImDrawVert* vertices = list.VtxBuffer.Data;
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback != nullptr) continue;  // the player uses none
            const ImVec4 clip = command.ClipRect;
            // ClipRect holds two corners, not a size: z and w are the right and bottom edges, so x
            // 10 and z 50 give a width of 40. The origin takes the corner from display to renderer
            // coordinates.
            const SDL_Rect rect{int(std::floor(clip.x - origin.x)),
                                int(std::floor(clip.y - origin.y)), int(std::ceil(clip.z - clip.x)),
                                int(std::ceil(clip.w - clip.y))};
            if (rect.w <= 0 || rect.h <= 0) continue;
            SDL_RenderSetClipRect(renderer_, &rect);
            const ImDrawVert* first = vertices + command.VtxOffset;
            // SDL reads positions, colours and texture coordinates straight from ImGui's
            // interleaved vertices, with the vertex size as the stride. A command's indices count
            // from its VtxOffset, so the first vertex and the number left both shift by it.
            SDL_RenderGeometryRaw(renderer_, static_cast<SDL_Texture*>(command.GetTexID()),
                                  reinterpret_cast<const float*>(&first->pos), sizeof(ImDrawVert),
                                  reinterpret_cast<const SDL_Color*>(&first->col),
                                  sizeof(ImDrawVert), reinterpret_cast<const float*>(&first->uv),
                                  sizeof(ImDrawVert), list.VtxBuffer.Size - int(command.VtxOffset),
                                  list.IdxBuffer.Data + command.IdxOffset, int(command.ElemCount),
                                  sizeof(ImDrawIdx));
        }
    }
    // The clip rectangle is renderer state that outlasts this call, so it is lifted for whatever
    // is drawn next.
    SDL_RenderSetClipRect(renderer_, nullptr);
}
