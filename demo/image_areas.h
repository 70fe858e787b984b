// The stored image areas, palettes and tables of the load image. They are read only; their
// contents come from assets/ and are embedded when the program is built.
#pragma once

#include <array>
#include <cstdint>

#include "demo/presentation.h"

constexpr int PALETTE_BYTES = 768;             // 256 entries of red, green, blue, each 0..63
constexpr int FONT_BYTES = SCREEN_WIDTH * 25;  // 8,000
constexpr int PATH_ENTRIES = 256;
constexpr int WAVE_ENTRIES = 256;

using Palette = std::array<uint8_t, PALETTE_BYTES>;

extern const std::array<uint8_t, SCREEN_BYTES> PictureImage;
extern const std::array<uint8_t, SCREEN_BYTES> SpriteImage;
extern const std::array<uint8_t, FONT_BYTES> FontImage;
extern const std::array<uint8_t, TILE_BYTES> FloorTexture;
extern const Palette TrailPalette;
extern const Palette FloorPalette;
extern const Palette PicturePalette;
// 256 little-endian words: y * 320 + x of points on the glow's ellipse.
extern const std::array<uint8_t, PATH_ENTRIES * 2> PathTable;
// 256 signed bytes: one sine period of amplitude 127.
extern const std::array<uint8_t, WAVE_ENTRIES> WaveTable;
