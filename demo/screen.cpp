#include "demo/screen.h"

void select_display_mode(Presentation& p, uint8_t mode) {
    p.pc.bios_set_video_mode(mode);
}

void wait_vertical_retrace(Presentation& p) {
    // A retrace already under way is let go first, so the caller always gets a fresh one.
    while (p.pc.in(PORT_INPUT_STATUS)&STATUS_VERTICAL_RETRACE) {
    }
    while (!(p.pc.in(PORT_INPUT_STATUS)&STATUS_VERTICAL_RETRACE)) {
    }
}

void write_palette(Presentation& p, const Palette& palette) {
    // The DAC moves to the next entry after each blue, so one run sets all 256.
    p.pc.out(PORT_DAC_WRITE_INDEX, 0);
    for (uint8_t component : palette) p.pc.out(PORT_DAC_DATA, component);
}

void clear_frame_buffer(Presentation& p) {
    p.FrameBuffer.fill(0);
}

void clear_display(Presentation& p) {
    p.pc.fill_memory(DISPLAY_SEGMENT, 0, 0, SCREEN_BYTES);
}

void present_frame(Presentation& p) {
    p.pc.copy_to_memory(DISPLAY_SEGMENT, 0, p.FrameBuffer.data(), SCREEN_BYTES);
}
