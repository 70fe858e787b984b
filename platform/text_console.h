// The console on the text screen: what DOS prints also appears in mode 3's page 0, written as
// the BIOS teletype writes it.
//
// Memory: B800:0000, 80 x 25 character and attribute pairs; the cursor (column, row) at
// 0040:0050. Carriage return, line feed, backspace and bell act as on the teletype; any other
// byte is shown at the cursor, keeping the attribute there. Past the last row the screen
// scrolls up and the new row is blank in light grey on black. The VGA's cursor follows the
// teletype's, as the BIOS programs it.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "platform/vga.h"

class TextConsole {
  public:
    static constexpr uint16_t COLUMNS = 80;
    static constexpr uint16_t ROWS = 25;

    TextConsole(Pc& memory, Vga& vga) : memory_(memory), vga_(vga) {}

    void put(uint8_t ch);
    // A mode set puts the cursor home.
    void home() { set_cursor(0, 0); }

    uint8_t column() const;
    uint8_t row() const;

  private:
    void set_cursor(uint8_t column, uint8_t row);
    void scroll_up();

    Pc& memory_;
    Vga& vga_;
};
