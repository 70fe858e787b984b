#include "demo/scene_sequence.h"

#include "demo/floor_scene.h"
#include "demo/glow_scene.h"
#include "demo/image_areas.h"
#include "demo/screen.h"
#include "demo/text_lines.h"
#include "demo/wave_scene.h"

namespace {

constexpr uint16_t TEXT_ROW_LATCHED = 57;

// The keyboard controller's data port holds the last scan code; nothing is taken from the
// keyboard buffer, so a press and release between two looks goes unseen.
uint8_t read_scan_code(Presentation& p) {
    return p.pc.in(PORT_KEYBOARD_DATA);
}

// The interrupt publishes the position one 16-bit store at a time; each is read once.
void copy_song_position(Presentation& p, const SoundState& song) {
    p.state.shown_row = song.current_row;
    p.state.shown_order = song.current_order;
}

bool scene_ends(Presentation& p, uint16_t end_order) {
    return p.state.shown_order == end_order || read_scan_code(p) == SCAN_ESCAPE;
}

// Line 2 always; each further line only once the one before it was drawn.
void draw_floor_text(Presentation& p) {
    draw_text_line(p, TEXT_LINES[1]);
    const uint16_t row = p.state.shown_row;
    if (row < 16) return;
    draw_text_line(p, TEXT_LINES[2]);
    if (row < 32) return;
    draw_text_line(p, TEXT_LINES[3]);
    if (row < 48) return;
    draw_text_line(p, TEXT_LINES[4]);
    if (row < 54) return;
    draw_text_line(p, TEXT_LINES[5]);
    p.state.text_latch = 1;
}

}  // namespace

void show_glow_frame(Presentation& p) {
    p.state.sprite_offset = uint16_t(path_word(p.state.path_index) - PATH_TO_SPRITE_CORNER);
    blend_sprite_max(p);
    decay_frame(p);
    draw_text_line(p, TEXT_LINES[0]);
    wait_vertical_retrace(p);
    present_frame(p);
    p.state.path_index = uint16_t((p.state.path_index + PATH_STEP) & PATH_INDEX_MASK);
}

void run_glow_scene(Presentation& p, const SoundState& song) {
    // FrameBuffer is still all zero from load, so the scene starts on black.
    p.state.path_index = 0;
    for (;;) {
        show_glow_frame(p);
        copy_song_position(p, song);
        if (scene_ends(p, GLOW_SCENE_END_ORDER)) return;
    }
}

void run_floor_scene(Presentation& p, const SoundState& song) {
    write_palette(p, FloorPalette);  // at once, mid-screen
    clear_frame_buffer(p);
    p.state.scroll_x = FLOOR_SCROLL_X_START;
    clear_display(p);  // colour 0 of the floor's palette until the first frame
    p.state.row_divisor = FLOOR_ROW_DIVISOR;
    p.state.floor_row_limit = FLOOR_ROW_LIMIT;
    build_row_table(p);
    for (;;) {
        wait_vertical_retrace(p);
        p.state.scroll_y = uint16_t((p.state.scroll_y - 1) & TILE_MASK);
        p.state.scroll_x = uint16_t((p.state.scroll_x + 1) & TILE_MASK);
        draw_floor_frame(p);
        copy_song_position(p, song);
        if (p.state.text_latch == 1) p.state.shown_row = TEXT_ROW_LATCHED;
        draw_floor_text(p);
        present_frame(p);
        p.state.wave_phase = uint16_t((p.state.wave_phase + 1) & 0xFF);
        copy_song_position(p, song);
        if (scene_ends(p, FLOOR_SCENE_END_ORDER)) return;
    }
}

void run_wave_scene(Presentation& p, const SoundState& song) {
    write_palette(p, PicturePalette);  // at once, mid-screen
    p.state.zoom_ramp = 0;
    clear_frame_buffer(p);
    for (;;) {
        if (p.state.zoom_ramp != ZOOM_RAMP_END) ++p.state.zoom_ramp;
        wait_vertical_retrace(p);
        draw_wave_picture(p);
        present_frame(p);
        p.state.wave_phase = uint16_t((p.state.wave_phase + 1) & 0xFF);
        copy_song_position(p, song);
        if (scene_ends(p, WAVE_SCENE_END_ORDER)) return;
    }
}
