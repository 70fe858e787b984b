// What play-module knows of a module before it plays it, and shows with --info and in its
// views: the module as the sound system reads it (converted first when it is a ProTracker-style
// module), its samples, and its duration.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/modconv/card_rules.h"
#include "tools/modconv/native_module.h"

struct SampleInfo {
    int number = 0;  // 1..31
    std::string name;
    uint32_t length = 0;  // in bytes
    uint32_t loop_start = 0;
    uint32_t loop_length = 0;  // 0: no loop
    int volume = 0;            // 0..64
};

struct SongInfo {
    std::filesystem::path file;
    std::string title;
    // "the system's own" or what the converter read, as "M.K., 4 channels, 31 samples".
    std::string format;
    bool converted = false;
    // The bytes the sound system loads and the module they hold.
    std::vector<uint8_t> native_bytes;
    modconv::NativeModule module;
    std::vector<SampleInfo> samples;  // those with a name or data
    // What the conversion approximated or dropped, one line each.
    std::vector<std::string> conversion_notes;
};

// Reads `file` and converts it when needed, fitted to `card`'s rules (and, on the UltraSound, to
// its memory). Nullopt with `error` set (a sentence naming the file) when it cannot be read or
// is not a module the sound system can play.
std::optional<SongInfo> read_song(const std::filesystem::path& file, std::string& error,
                                  modconv::Card card = modconv::Card::Gus,
                                  uint32_t gus_memory_kb = 1024);

// The song's duration in seconds, up to the end of the row before it would start over, as the
// player plays it: played on the silent device, whose timer paces the tune as a card's does.
double song_duration_seconds(const SongInfo& song);

// Free text from the module (the title, a sample name) up to its first NUL, with bytes that
// are not printable ASCII shown as '.'.
std::string module_text(const uint8_t* bytes, size_t size);
