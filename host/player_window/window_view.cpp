// The window part's live view: the terminal view's facts drawn with Dear ImGui on SDL's
// renderer, an oscilloscope and a level meter per channel above the pattern, redrawn up to 30 times
// a second.
#include <SDL2/SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/optional_part.h"
#include "host/play_module/live_screen.h"
#include "host/play_module/live_view.h"
#include "host/play_module/pattern_text.h"
#include "host/play_module/player_keys.h"
#include "host/play_module/player_window_part.h"
#include "host/player_window/channel_scope.h"
#include "host/player_window/imgui_sdl_drawing.h"

namespace {

// Only the opening size: the window can be resized, and show() lays the picture out anew from the
// viewport's current size.
constexpr int WIDTH = 1024;
constexpr int HEIGHT = 720;
constexpr double SCOPE_SECONDS = 0.02;  // each scope shows the next 20 ms of its channel
// 256 points over 20 ms is one point about every 78 microseconds.
constexpr int SCOPE_POINTS = 256;

const ImVec4 HEADING{0.45f, 0.8f, 1.0f, 1.0f};
const ImVec4 MUTED{1.0f, 0.35f, 0.3f, 1.0f};
const ImVec4 PLAYING_ROW{0.25f, 0.35f, 0.6f, 1.0f};

// Ties SDL's video and event subsystems to an object's lifetime, so they are also released when
// WindowView's constructor throws after starting them.
struct SdlVideo {
    SdlVideo() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("cannot start SDL's video: ") + SDL_GetError());
    }
    ~SdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
};

// Translates a key press into a player command, or nullopt for a key that has none. `effects`
// matters only for the digits, whose meaning digit_key decides.
std::optional<PlayerKey> key_for(const SDL_KeyboardEvent& event, bool effects) {
    const SDL_Keycode key = event.keysym.sym;
    const bool shift = (event.keysym.mod & KMOD_SHIFT) != 0;
    // The key codes of F1 to F8 are consecutive, so the difference is a channel index from 0: F1
    // gives 0 and F8 gives 7.
    if (key >= SDLK_F1 && key <= SDLK_F8)
        return PlayerKey{shift ? PlayerCommand::Solo : PlayerCommand::Mute, int(key - SDLK_F1)};
    // Digits are passed by their face value, 1 to 8, unlike the zero-based index of the function
    // keys.
    if (key >= SDLK_1 && key <= SDLK_8) return digit_key(int(key - SDLK_0), shift, effects);
    switch (key) {
        case SDLK_SPACE:
            return PlayerKey{PlayerCommand::Pause};
        case SDLK_LEFT:
            return PlayerKey{PlayerCommand::OrderBack};
        case SDLK_RIGHT:
            return PlayerKey{PlayerCommand::OrderOn};
        // SDL names a key by its unshifted symbol, so where plus is Shift and equals it arrives as
        // SDLK_EQUALS. Accepting both spares the user the Shift.
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            return PlayerKey{PlayerCommand::Louder};
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return PlayerKey{PlayerCommand::Quieter};
        case SDLK_n:
            return PlayerKey{PlayerCommand::NextFile};
        case SDLK_p:
            return PlayerKey{PlayerCommand::PreviousFile};
        case SDLK_q:
        case SDLK_ESCAPE:
            return PlayerKey{PlayerCommand::Quit};
        // On layouts where the question mark is Shift and slash it arrives as a slash, so Shift
        // must be checked; a plain slash does nothing. Layouts with a key of its own report
        // SDLK_QUESTION.
        case SDLK_SLASH:
            if (shift) return PlayerKey{PlayerCommand::Help};
            return std::nullopt;
        case SDLK_QUESTION:
            return PlayerKey{PlayerCommand::Help};
        default:
            return std::nullopt;
    }
}

// Owns the window, its renderer and the ImGui context. keys() empties SDL's event queue and feeds
// ImGui, while show() draws and reads no player keys. Setup goes window, renderer, context, SDL
// backend, drawing, as each needs the ones before it, and the destructor undoes this in reverse.
class WindowView final : public LiveView {
  public:
    explicit WindowView(const std::string& title) {
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   WIDTH, HEIGHT, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr)
            throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
        // No flags means no wait for vertical sync is requested; the pace comes from `next_draw_`
        // in show().
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr) {
            // A constructor that throws never reaches its destructor, so the window must be
            // destroyed by hand here.
            SDL_DestroyWindow(window_);
            throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
        }
        // The context comes first: GetIO, the style, the SDL backend and ImGuiSdlDrawing all work
        // on the current one.
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // nothing is saved next to the user's files
        ImGui::StyleColorsDark();
        ImGui_ImplSDL2_InitForSDLRenderer(window_);
        drawing_.emplace(renderer_);
    }

    ~WindowView() override {
        // Reset by hand because its destructor needs the context and the renderer. Left to
        // ordinary member destruction, it would run after this body, when both are gone.
        drawing_.reset();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
    }

    // At most 30 frames a second: drawing is the window's whole cost (software rendering
    // under a virtual display takes milliseconds a frame), and the scopes move smoothly at 30.
    void show(const LiveScreen& screen, const PlayerStatus& status,
              const PlayerSteering& steering) override {
        constexpr auto DRAW_EVERY = std::chrono::microseconds(1'000'000 / 30);
        const auto now = std::chrono::steady_clock::now();
        // Returning before NewFrame keeps ImGui's NewFrame and Render paired. `next_draw_` starts
        // at the clock's epoch, so the first call draws.
        if (now < next_draw_) return;
        // Counted from now, not from the missed moment, so a late frame causes no burst: a draw at
        // 50 ms allows the next at about 83 ms.
        next_draw_ = now + DRAW_EVERY;
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        const ImGuiViewport& viewport = *ImGui::GetMainViewport();
        // One ImGui window without decoration covers the whole work area, so its contents look
        // like those of the SDL window itself and follow its size.
        ImGui::SetNextWindowPos(viewport.WorkPos);
        ImGui::SetNextWindowSize(viewport.WorkSize);
        ImGui::Begin("play-module", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
        draw_heading(screen, status, steering);
        draw_channels(screen, status, steering);
        ImGui::Separator();
        // Help takes the pattern's place; the heading and channels stay visible above it.
        if (steering.help_shown())
            draw_help();
        else
            draw_pattern(screen, status);
        ImGui::End();
        ImGui::Render();
        // The frame is repainted from a plain background, since the renderer's contents cannot be
        // relied on after the previous present.
        SDL_SetRenderDrawColor(renderer_, 20, 22, 28, 255);
        SDL_RenderClear(renderer_);
        drawing_->draw(*ImGui::GetDrawData());
        SDL_RenderPresent(renderer_);
    }

    // Returns the commands of all presses since the last call, in the order they came, and reports
    // closing the window as Quit. Drawing has a rate limit but this has none, so keys are not held
    // up by skipped frames.
    std::vector<PlayerKey> keys(bool effects) override {
        std::vector<PlayerKey> keys;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            if (event.type == SDL_QUIT) keys.push_back({PlayerCommand::Quit});
            // Repeats from a held key are ignored, so one press gives one command however long it
            // lasts.
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
                if (const std::optional<PlayerKey> key = key_for(event.key, effects))
                    keys.push_back(*key);
            }
        }
        return keys;
    }

  private:
    void draw_heading(const LiveScreen& screen, const PlayerStatus& status,
                      const PlayerSteering& steering) {
        std::string file = screen.song->file.filename().string();
        if (screen.file_count > 1)
            file += "  (" + std::to_string(screen.file_number) + "/" +
                    std::to_string(screen.file_count) + ")";
        // Text from outside goes through "%s", so a percent sign in a file name is printed and not
        // taken as a format.
        ImGui::TextColored(HEADING, "%s", file.c_str());
        if (steering.paused()) {
            ImGui::SameLine();
            ImGui::TextColored(MUTED, "  PAUSED");
        }
        ImGui::Text("Title: %s    Format: %s%s", screen.song->title.c_str(),
                    screen.song->format.c_str(), screen.song->converted ? " (converted)" : "");
        ImGui::Text("Card: %s", screen.card.c_str());
        ImGui::TextColored(HEADING, "%s", position_text(status, screen).c_str());
    }

    void draw_channels(const LiveScreen& screen, const PlayerStatus& status,
                       const PlayerSteering& steering) {
        // At least 1, so that a status without channels does not divide by zero below; the loop
        // then draws nothing.
        const int channels = std::max<int>(1, status.channel_count);
        // Channels are separated by gaps of 8 pixels, one fewer than there are channels: 4
        // channels in 1000 pixels get (1000 - 24) / 4 = 244 each.
        const float width =
            (ImGui::GetContentRegionAvail().x - 8.0f * float(channels - 1)) / float(channels);
        std::array<float, SCOPE_POINTS> points{};
        for (int c = 0; c < status.channel_count; ++c) {
            if (c > 0) ImGui::SameLine(0, 8);
            // The group makes label, meter and scope one item, so SameLine places the next channel
            // beside the whole column and not beside its scope.
            ImGui::BeginGroup();
            // Bit `c` of the mask is channel c + 1: a mask of 5 mutes channels 1 and 3. A muted
            // channel is given level 0, which empties its meter and makes channel_scope return a
            // flat line.
            const bool muted = (steering.control().muted >> c & 1) != 0;
            const int level = muted ? 0 : status.level[c];
            if (muted)
                ImGui::TextColored(MUTED, "Channel %d  muted", c + 1);
            else
                ImGui::Text("Channel %d", c + 1);
            ImGui::ProgressBar(float(level) / 64.0f, ImVec2(width, 10), "");
            channel_scope(screen.song->module, status.channel_play[c], level, SCOPE_SECONDS,
                          points);
            // The plots share one label, and ImGui derives ids from labels, so the channel index
            // is pushed to keep them apart.
            ImGui::PushID(c);
            ImGui::PlotLines("", points.data(), SCOPE_POINTS, 0, nullptr, -1.0f, 1.0f,
                             ImVec2(width, 90));
            ImGui::PopID();
            ImGui::EndGroup();
        }
    }

    void draw_pattern(const LiveScreen& screen, const PlayerStatus& status) {
        const modconv::NativeModule& module = screen.song->module;
        const PatternWindow at = pattern_window(status);
        // A pattern the module does not hold leaves the area empty, so no cell outside the module
        // is read.
        if (at.pattern >= module.pattern_count) return;
        const float row_height = ImGui::GetTextLineHeightWithSpacing();
        // Two rows of height are held back, which leaves room for the header: 400 pixels at 20 a
        // row give 18 rows. A tiny window still gets one.
        const int rows = std::max(1, int(ImGui::GetContentRegionAvail().y / row_height) - 2);
        // Puts the playing row in the middle: row 5 with 18 rows starts at 5 - 9 = -4. A negative
        // playing row is centred as row 0, and no row is then highlighted.
        const int first = std::max(at.row, 0) - rows / 2;
        const ImGuiTableFlags flags = ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_RowBg;
        // EndTable may be called only when BeginTable returned true, hence the early return.
        if (!ImGui::BeginTable("pattern", module.channel_count + 1, flags)) return;
        ImGui::TableSetupColumn("row", ImGuiTableColumnFlags_WidthFixed, 28);
        for (int c = 0; c < module.channel_count; ++c)
            ImGui::TableSetupColumn(std::to_string(c + 1).c_str());
        ImGui::TableHeadersRow();
        for (int row = first; row < first + rows; ++row) {
            ImGui::TableNextRow();
            // The table row has already begun, so places before row 0 and after row 63 stay as
            // blank lines and the playing row keeps its height on screen at both ends of a
            // pattern.
            if (row < 0 || row >= 64) continue;
            if (row == at.row)
                ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, ImGui::GetColorU32(PLAYING_ROW));
            ImGui::TableNextColumn();
            ImGui::Text("%02d", row);
            for (int c = 0; c < module.channel_count; ++c) {
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(cell_text(module.cell(at.pattern, row, c)).c_str());
            }
        }
        ImGui::EndTable();
    }

    void draw_help() {
        ImGui::TextColored(HEADING, "Keys");
        for (const KeyHelp& help : PLAYER_KEY_HELP) {
            // Both texts are printed by their length, so they need no closing NUL; the keys are
            // padded to 28 characters to line up what they do.
            ImGui::Text("%-28.*s %.*s", int(help.keys.size()), help.keys.data(),
                        int(help.does.size()), help.does.data());
        }
    }

    // Must stay the first member: it is then built before the constructor creates the window and
    // destroyed after the destructor has removed it.
    SdlVideo video_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // Optional because it can be made only once the context and the renderer exist, and must go
    // before they do.
    std::optional<ImGuiSdlDrawing> drawing_;
    std::chrono::steady_clock::time_point next_draw_{};
};

std::unique_ptr<LiveView> open_window(const std::string& title) {
    return std::make_unique<WindowView>(title);
}

}  // namespace

// open_window is local to this file, so its address in the table is how callers reach it.
FENWALDO_PART_TABLE(PlayerWindowPart, player_window) = {&open_window};
