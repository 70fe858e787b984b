// Reading and writing the raw files the asset tools make.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Both throw std::runtime_error naming the file when the host refuses.
Bytes read_file(const std::filesystem::path& path);
std::string read_text_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const Bytes& bytes);

// One 6-bit colour; palettes are 256 of them, red, green, blue.
struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// A palette entry from 0..63 components.
void set_palette_entry(Bytes& palette, int index, Rgb colour);
// Entries first..last, blended evenly through the given colour stops.
void set_palette_ramp(Bytes& palette, int first, int last, const std::vector<Rgb>& stops);
// The text colours 248..253 that every palette showing text shares.
void set_text_colours(Bytes& palette);
