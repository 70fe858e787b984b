#include "tests/host/colour_bars.h"

#include <vector>

namespace {

constexpr uint16_t DAC_WRITE_INDEX = 0x3C8;
constexpr uint16_t DAC_DATA = 0x3C9;
constexpr uint16_t INPUT_STATUS = 0x3DA;
constexpr uint8_t RETRACE_BIT = 0x08;
constexpr uint16_t KEYBOARD_DATA = 0x60;
constexpr uint8_t ESCAPE_PRESS = 0x01;
constexpr uint16_t DISPLAY_SEGMENT = 0xA000;
constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int BAR_WIDTH = WIDTH / 8;
constexpr int FIRST_COLOUR = 1;

// White, yellow, cyan, green, magenta, red, blue, black: the classic bars, 6-bit components.
constexpr uint8_t BAR_COLOURS[8][3] = {{63, 63, 63}, {63, 63, 0}, {0, 63, 63}, {0, 63, 0},
                                       {63, 0, 63},  {63, 0, 0},  {0, 0, 63},  {0, 0, 0}};

void load_palette(Pc& pc) {
    pc.out(DAC_WRITE_INDEX, FIRST_COLOUR);
    for (const auto& colour : BAR_COLOURS) {
        for (uint8_t component : colour) pc.out(DAC_DATA, component);
    }
}

void draw_bars(std::vector<uint8_t>& picture, uint32_t step) {
    for (int x = 0; x < WIDTH; ++x) {
        const auto bar = uint8_t(((uint32_t(x) + step) / BAR_WIDTH) % 8);
        for (int y = 0; y < HEIGHT; ++y) {
            picture[size_t(y * WIDTH + x)] = uint8_t(FIRST_COLOUR + bar);
        }
    }
}

// Wait while a retrace is running, then until the next one starts.
void wait_for_retrace(Pc& pc) {
    const auto in_retrace = [&pc] {
        const uint8_t status = pc.in(INPUT_STATUS);
        return (status & RETRACE_BIT) != 0;
    };
    while (in_retrace()) {
    }
    while (!in_retrace()) {
    }
}

}  // namespace

void colour_bars_main(Pc& pc) {
    pc.dos_print_string("Colour bars: Escape ends.\r\n$");
    pc.bios_set_video_mode(0x13);
    load_palette(pc);
    // Drawn off screen and copied during the retrace, so no frame shows a half-drawn picture.
    std::vector<uint8_t> picture(WIDTH * HEIGHT);
    for (uint32_t step = 0;; ++step) {
        draw_bars(picture, step);
        wait_for_retrace(pc);
        pc.copy_to_memory(DISPLAY_SEGMENT, 0, picture.data(), picture.size());
        if (pc.in(KEYBOARD_DATA) == ESCAPE_PRESS) {
            pc.bios_set_video_mode(0x03);
            pc.dos_exit(COLOUR_BARS_EXIT_CODE);
        }
    }
}
