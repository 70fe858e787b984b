// The keys of play-module's live views, the same in the terminal and in the window: what a key
// asks for, and the steering it changes (the PlayerControl the DOS side reads, pause, help).
//
//   Space pause / resume     Left / Right  previous / next order position
//   + / -  music level       F1..F8  mute a channel, Shift+F1..F8  solo it
//   1..8 / Shift+1..8 the same (1..4 play the sound effects with --effects)
//   n / p  next / previous file        q, Escape  quit        ?  the list of keys
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "player/module_player.h"

enum class PlayerCommand {
    None,
    Pause,
    OrderBack,
    OrderOn,
    Louder,
    Quieter,
    Mute,  // `number` is the channel, 0..7
    Solo,
    Effect,  // `number` is the effect, 1..4
    NextFile,
    PreviousFile,
    Quit,
    Help,
};

struct PlayerKey {
    PlayerCommand command = PlayerCommand::None;
    int number = 0;
    friend bool operator==(const PlayerKey&, const PlayerKey&) = default;
};

// A digit key 1..8, plain or with Shift, as a command: effects 1..4 when `effects` is on.
PlayerKey digit_key(int digit, bool shift, bool effects);
// The shifted digits of a US keyboard ("!@#$%^&*" for 1..8) as their digit, or 0.
int shifted_digit(char character);

// Where a run of one file ends when the user asks.
enum class PlayerExit { NextFile, PreviousFile, Quit };

// The steering of one file's playback.
class PlayerSteering {
  public:
    static constexpr uint16_t LEVEL_STEP = 4;

    explicit PlayerSteering(PlayerControl& control) : control_(control) {}

    // Applies `key`; a key that ends the file's playback returns how.
    std::optional<PlayerExit> apply(PlayerKey key, int channel_count);

    bool paused() const { return paused_; }
    bool help_shown() const { return help_; }
    const PlayerControl& control() const { return control_; }
    // The effect asked for by the last key, 1..4, or 0; taken once.
    int take_effect();

  private:
    PlayerControl& control_;
    bool paused_ = false;
    bool help_ = false;
    int effect_ = 0;
};

// The list `?` shows, one key and what it does per entry.
struct KeyHelp {
    std::string_view keys;
    std::string_view does;
};
extern const std::array<KeyHelp, 9> PLAYER_KEY_HELP;
