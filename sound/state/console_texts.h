// The sound system's eight console texts, as the program image carries them: one after another,
// each ending with the '$' that DOS function 09h stops at, scrambled at build time and followed
// by a 32-bit end marker. prepare_messages undoes the scrambling once per run.
//
// Scrambling adds a running key to each byte; the key starts at 0 and grows by MESSAGE_STEP
// (mod 256) per byte. The port messages end where the port number is to be printed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

enum Message : uint8_t {
    MSG_SB_FOUND,
    MSG_SB_ENV,
    MSG_GUS_FOUND,
    MSG_GUS_ENV,
    MSG_SILENT,
    MSG_ONE_STICK,
    MSG_TWO_STICKS,
    MSG_NO_STICK,
    MESSAGE_COUNT,
};

constexpr uint8_t MESSAGE_STEP = 0x3B;
// Its top byte is a '$', so even a text printed before preparation stops inside the store.
constexpr uint32_t MESSAGE_END_MARKER = 0x2417C0DE;
static_assert((MESSAGE_END_MARKER >> 24) == '$');

// The readable texts, in store order (the order of Message).
constexpr std::array<std::string_view, MESSAGE_COUNT> MESSAGE_TEXTS = {
    "Sound Blaster answered the probe (port $",
    "Sound Blaster named by BLASTER (port $",
    "UltraSound answered the probe (port $",
    "UltraSound named by ULTRASND (port $",
    "No sound card found: the music runs silently.\r\n$",
    "Joystick: one stick on the game port.\r\n$",
    "Joystick: two sticks on the game port.\r\n$",
    "Joystick: nothing on the game port.\r\n$",
};

constexpr size_t message_text_bytes() {
    size_t n = 0;
    for (std::string_view text : MESSAGE_TEXTS) n += text.size();
    return n;
}

constexpr size_t MESSAGE_STORE_SIZE = message_text_bytes() + 4;  // texts and end marker

using MessageStore = std::array<uint8_t, MESSAGE_STORE_SIZE>;

// Where each text starts in the store.
constexpr std::array<uint16_t, MESSAGE_COUNT> MESSAGE_OFFSETS = [] {
    std::array<uint16_t, MESSAGE_COUNT> offsets{};
    size_t at = 0;
    for (size_t m = 0; m < MESSAGE_COUNT; ++m) {
        offsets[m] = uint16_t(at);
        at += MESSAGE_TEXTS[m].size();
    }
    return offsets;
}();

constexpr MessageStore SCRAMBLED_MESSAGES = [] {
    MessageStore store{};
    size_t at = 0;
    uint8_t key = 0;
    for (std::string_view text : MESSAGE_TEXTS) {
        for (char ch : text) {
            store[at++] = uint8_t(uint8_t(ch) + key);
            key = uint8_t(key + MESSAGE_STEP);
        }
    }
    for (int i = 0; i < 4; ++i) store[at++] = uint8_t(MESSAGE_END_MARKER >> (8 * i));
    return store;
}();

// The marker is looked for before every byte is descrambled, so it must not turn up earlier.
constexpr bool end_marker_only_at_end() {
    for (size_t p = 0; p + 4 < MESSAGE_STORE_SIZE; ++p) {
        uint32_t word = uint32_t(SCRAMBLED_MESSAGES[p]) | uint32_t(SCRAMBLED_MESSAGES[p + 1]) << 8 |
                        uint32_t(SCRAMBLED_MESSAGES[p + 2]) << 16 |
                        uint32_t(SCRAMBLED_MESSAGES[p + 3]) << 24;
        if (word == MESSAGE_END_MARKER) return false;
    }
    return true;
}
static_assert(end_marker_only_at_end(), "the scrambled texts contain the end marker");

constexpr bool texts_are_well_formed() {
    for (std::string_view text : MESSAGE_TEXTS)
        if (text.empty() || text.find('$') != text.size() - 1) return false;
    return true;
}
static_assert(texts_are_well_formed(), "each text ends with its only '$'");
