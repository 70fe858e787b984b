/*
 * Fills the picture from one frame, choosing by video mode: graphics pixels are copied as they
 * are, text cells are drawn glyph by glyph, and other modes are cleared to entry 0. Blink phases
 * come from the frame number alone, so drawing the same frame again gives the same picture.
 */
#include "platform/screen_picture.h"

#include <algorithm>

#include "platform/character_set.h"

namespace {

constexpr int COLUMNS = TEXT_WIDTH / CHARACTER_WIDTH;
constexpr int ROWS = TEXT_HEIGHT / CHARACTER_HEIGHT;
constexpr int CURSOR_FIRST_LINE = 13;
constexpr int CURSOR_LAST_LINE = 14;
constexpr uint8_t BLINK = 0x80;

void draw_text(const Frame& frame, ScreenPicture& picture) {
    // Frames 0 to 7 show the cursor, 8 to 15 hide it.
    const bool cursor_on = frame.number / 8 % 2 == 0;
    const bool blink_on = frame.number / 16 % 2 == 0;
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            const int cell = row * COLUMNS + column;
            const uint8_t code = frame.text[size_t(cell) * 2];
            const uint8_t attribute = frame.text[size_t(cell) * 2 + 1];
            const uint8_t foreground = TEXT_COLOUR_ENTRIES[attribute & 0x0F];
            // Three bits only, since bit 7 is the blink flag: backgrounds come from the first
            // eight colours.
            const uint8_t background = TEXT_COLOUR_ENTRIES[(attribute >> 4) & 0x07];
            const bool shown = (attribute & BLINK) == 0 || blink_on;
            const bool cursor = cursor_on && cell == frame.cursor;
            for (int line = 0; line < CHARACTER_HEIGHT; ++line) {
                uint8_t bits = shown ? CharacterSet[size_t(code) * CHARACTER_HEIGHT + line] : 0;
                // Applied after the blink test, so the cursor stays visible over a character in
                // its hidden phase.
                if (cursor && line >= CURSOR_FIRST_LINE && line <= CURSOR_LAST_LINE) bits = 0xFF;
                uint8_t* out = &picture.pixels[size_t((row * CHARACTER_HEIGHT + line) * TEXT_WIDTH +
                                                      column * CHARACTER_WIDTH)];
                for (int x = 0; x < CHARACTER_WIDTH; ++x) {
                    // Bit 7 of a glyph line is its leftmost pixel.
                    out[x] = (bits & (0x80 >> x)) ? foreground : background;
                }
            }
        }
    }
}

}  // namespace

void draw_screen(const Frame& frame, ScreenPicture& picture) {
    if (frame.video_mode == 0x13) {
        picture.width = GRAPHICS_WIDTH;
        picture.height = GRAPHICS_HEIGHT;
        // Fills only the front of the larger buffer; width and height tell the reader how much
        // counts.
        std::copy(frame.pixels.begin(), frame.pixels.end(), picture.pixels.begin());
        return;
    }
    picture.width = TEXT_WIDTH;
    picture.height = TEXT_HEIGHT;
    if (frame.video_mode == 3) {
        draw_text(frame, picture);
    } else {
        std::fill(picture.pixels.begin(), picture.pixels.end(), uint8_t(0));
    }
}
