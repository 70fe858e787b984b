/*
 * Maps digit keys to commands and applies commands to the steering of one file's playback. Level,
 * mutes and order steps are written straight into the PlayerControl shared by reference, while
 * pause and help stay in PlayerSteering for the view to read. An effect waits there until
 * take_effect collects it, and file changes and quitting are handed back as the result of apply.
 */
#include "host/play_module/player_keys.h"

#include <algorithm>
#include <string_view>
#include <utility>

const std::array<KeyHelp, 9> PLAYER_KEY_HELP{{
    {"Space", "pause / resume"},
    {"Left Right", "previous / next order position"},
    {"+ -", "music level up / down"},
    {"F1..F8  1..8", "mute / unmute a channel"},
    {"Shift+F1..F8, Shift+1..8", "solo a channel (again: all heard)"},
    {"1..4 with --effects", "play a sound effect"},
    {"n p", "next / previous file"},
    {"q Escape", "quit"},
    {"?", "show / hide these keys"},
}};

// Effects keep the digit as their number, channels count from 0: a plain 3 is Effect 3 with
// effects on, otherwise Mute 2.
PlayerKey digit_key(int digit, bool shift, bool effects) {
    if (digit < 1 || digit > 8) return {};
    if (effects && !shift && digit <= 4) return {PlayerCommand::Effect, digit};
    return {shift ? PlayerCommand::Solo : PlayerCommand::Mute, digit - 1};
}

int shifted_digit(char character) {
    constexpr std::string_view SHIFTED = "!@#$%^&*";
    const size_t at = SHIFTED.find(character);
    return at == std::string_view::npos ? 0 : int(at) + 1;
}

std::optional<PlayerExit> PlayerSteering::apply(PlayerKey key, int channel_count) {
    // One bit per channel the module has, as 0x0F for four; the clamp keeps the mask within eight
    // bits.
    const auto all = uint8_t((1u << std::clamp(channel_count, 0, 8)) - 1);
    const auto bit = uint8_t(1u << (key.number & 7));
    switch (key.command) {
        case PlayerCommand::None:
            break;
        case PlayerCommand::Pause:
            paused_ = !paused_;
            break;
        case PlayerCommand::OrderBack:
            control_.order_step = -1;
            break;
        case PlayerCommand::OrderOn:
            control_.order_step = 1;
            break;
        case PlayerCommand::Louder:
            control_.music_volume = uint16_t(std::min(64, control_.music_volume + LEVEL_STEP));
            break;
        case PlayerCommand::Quieter:
            // The subtraction is done in int, so 2 - 4 gives -2 and is raised to 0 instead of
            // wrapping round.
            control_.music_volume = uint16_t(std::max(0, control_.music_volume - LEVEL_STEP));
            break;
        case PlayerCommand::Mute:
            if (key.number < channel_count) control_.muted ^= bit;
            break;
        case PlayerCommand::Solo:
            // Solo replaces earlier mutes: channel number 1 of four leaves 0x0F & ~0x02 = 0x0D
            // muted.
            if (key.number >= channel_count) break;
            // Soloing the channel already alone brings every channel back.
            control_.muted = control_.muted == (all & ~bit) ? 0 : uint8_t(all & ~bit);
            break;
        case PlayerCommand::Effect:
            effect_ = key.number;
            break;
        case PlayerCommand::NextFile:
            return PlayerExit::NextFile;
        case PlayerCommand::PreviousFile:
            return PlayerExit::PreviousFile;
        case PlayerCommand::Quit:
            return PlayerExit::Quit;
        case PlayerCommand::Help:
            help_ = !help_;
            break;
    }
    return std::nullopt;
}

int PlayerSteering::take_effect() {
    return std::exchange(effect_, 0);
}
