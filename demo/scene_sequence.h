// The three scene loops. Each runs frame by frame until the tune reaches its exit position in
// the order list, or until the last scan code is Escape's press.
#pragma once

#include <cstdint>

#include "demo/presentation.h"
#include "sound/state/sound_state.h"

constexpr uint16_t GLOW_SCENE_END_ORDER = 2;
constexpr uint16_t FLOOR_SCENE_END_ORDER = 4;
constexpr uint16_t WAVE_SCENE_END_ORDER = 6;
constexpr uint16_t PORT_KEYBOARD_DATA = 0x60;
constexpr uint8_t SCAN_ESCAPE = 1;

void run_glow_scene(Presentation& p, const SoundState& song);
// One frame of scene one: the glow at its path point, the fading trail and the text line,
// shown at the next retrace; then the glow moves on along its path.
void show_glow_frame(Presentation& p);
void run_floor_scene(Presentation& p, const SoundState& song);
void run_wave_scene(Presentation& p, const SoundState& song);
