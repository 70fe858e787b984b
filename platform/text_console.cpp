/*
 * Prints one byte at a time into text memory. The cursor lives in the BIOS data area, not in this
 * object, so put() reads it there, works out the new position, scrolls if needed and stores it
 * back through set_cursor(), which also moves the VGA's cursor.
 */
#include "platform/text_console.h"

#include "platform/bios.h"

namespace {
constexpr uint16_t CURSOR = 0x50;
constexpr uint16_t ROW_BYTES = TextConsole::COLUMNS * 2;
}  // namespace

uint8_t TextConsole::column() const {
    return memory_.peek8(Bios::DATA_SEGMENT, CURSOR);
}
uint8_t TextConsole::row() const {
    return memory_.peek8(Bios::DATA_SEGMENT, CURSOR + 1);
}

void TextConsole::set_cursor(uint8_t column, uint8_t row) {
    memory_.poke8(Bios::DATA_SEGMENT, CURSOR, column);
    memory_.poke8(Bios::DATA_SEGMENT, CURSOR + 1, row);
    vga_.set_cursor(uint16_t(row * COLUMNS + column));
}

void TextConsole::scroll_up() {
    // Runs upwards so that each cell is read before it is overwritten.
    for (uint16_t at = 0; at < (ROWS - 1) * ROW_BYTES; at += 2) {
        memory_.poke16(Vga::TEXT_SEGMENT, at,
                       memory_.peek16(Vga::TEXT_SEGMENT, uint16_t(at + ROW_BYTES)));
    }
    for (uint16_t at = (ROWS - 1) * ROW_BYTES; at < ROWS * ROW_BYTES; at += 2) {
        memory_.poke16(Vga::TEXT_SEGMENT, at, Vga::TEXT_BLANK);
    }
}

void TextConsole::put(uint8_t ch) {
    // The stored position may lie off the screen, so it is clamped before it becomes an address.
    uint8_t x = column() < COLUMNS ? column() : uint8_t(COLUMNS - 1);
    uint8_t y = row() < ROWS ? row() : uint8_t(ROWS - 1);
    switch (ch) {
        case '\r':
            x = 0;
            break;
        case '\n':
            ++y;
            break;
        case '\b':
            if (x > 0) --x;
            break;
        case 7:
            break;  // bell
        default:
            memory_.poke8(Vga::TEXT_SEGMENT, uint16_t((y * COLUMNS + x) * 2), ch);
            if (++x == COLUMNS) {
                x = 0;
                ++y;
            }
            break;
    }
    // One scroll is enough, as y grows by at most one per byte. A character at column 79, row 24
    // leaves the cursor at column 0, row 24.
    if (y == ROWS) {
        scroll_up();
        y = ROWS - 1;
    }
    set_cursor(x, y);
}
