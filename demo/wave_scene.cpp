#include "demo/wave_scene.h"

#include "demo/image_areas.h"

int8_t wave_value(uint16_t index) {
    return int8_t(WaveTable[index & 0xFF]);
}

void draw_wave_picture(Presentation& p) {
    for (uint16_t y = 0; y < SCREEN_HEIGHT; ++y) {
        // Rows are two table entries apart, so one wave period spans 128 rows.
        uint16_t index = uint16_t((p.state.wave_phase + 2 * y) & 0xFF);
        int h = wave_value(index) >> 1;  // arithmetic: rounds towards minus infinity
        int16_t row_shift = int16_t(h - 200 + p.state.zoom_ramp);
        draw_stretched_row(p, y, uint16_t(-row_shift));
    }
}

void draw_stretched_row(Presentation& p, uint16_t y, uint16_t a) {
    stretch_row(PictureImage.data() + y * SCREEN_WIDTH, p.FrameBuffer.data() + y * SCREEN_WIDTH, a);
}

uint32_t stretch_row_step(uint16_t a) {
    const uint32_t n = SCREEN_WIDTH - a;
    const uint32_t span = SCREEN_WIDTH + 2u * a;  // never below 338, so never 0
    return (n << 16) / span;
}

void stretch_row(const uint8_t* source, uint8_t* target, uint16_t a) {
    const uint32_t row_step = stretch_row_step(a);
    // The accumulator starts at 320 + 2a, not at 0: that nudges about 1.7 % of the samples
    // to the next column, and the picture is drawn as it was always drawn.
    uint32_t position = SCREEN_WIDTH + 2u * a;
    source += a;
    // Four pixels per pass, each from the pass's own start, so the reads do not wait on one
    // another; the positions are the accumulator's, exactly.
    const uint32_t step2 = 2 * row_step, step3 = 3 * row_step, step4 = 4 * row_step;
    for (int x = 0; x < SCREEN_WIDTH; x += 4) {
        target[x] = source[position >> 16];
        target[x + 1] = source[(position + row_step) >> 16];
        target[x + 2] = source[(position + step2) >> 16];
        target[x + 3] = source[(position + step3) >> 16];
        position += step4;
    }
}
