// The BIOS as a program sees it: the interrupt vector table at 0000:0000, the data area at
// 0040:0000, and the power-on timer handler.
//
// Memory:
//   0000:(n*4)  vector n: offset, then segment
//   0040:0049   current video mode
//   0040:006C   ticks since midnight, 32-bit, counted by the timer handler
//   0040:0070   midnight flag, set when the count wraps at 0x1800B0
//
// At power-on every vector points at an IRET in ROM, except vector 8, which points at the
// timer handler. That handler counts the tick, calls vector 0x1C as an interrupt and sends its
// own end of interrupt; being BIOS code, it costs no virtual time.
#pragma once

#include <cstdint>

#include "platform/pc.h"

class Bios {
  public:
    static constexpr FarPtr TIMER_HANDLER{0xFEA5, 0xF000};
    static constexpr FarPtr IRET_HANDLER{0xFF53, 0xF000};
    static constexpr uint8_t USER_TICK_VECTOR = 0x1C;
    static constexpr uint32_t TICKS_PER_DAY = 0x1800B0;

    static constexpr uint16_t DATA_SEGMENT = 0x40;
    static constexpr uint16_t VIDEO_MODE = 0x49;
    static constexpr uint16_t TICK_COUNT = 0x6C;
    static constexpr uint16_t MIDNIGHT_FLAG = 0x70;

    // Power-on: fills the vector table and clears the time of day.
    explicit Bios(Pc& memory);

    // Read at every timer interrupt the machine delivers, so kept inline.
    FarPtr vector(uint8_t number) const {
        auto at = uint16_t(number * 4);
        return FarPtr{memory_.peek16(0, at), memory_.peek16(0, uint16_t(at + 2))};
    }
    void set_vector(uint8_t number, FarPtr handler);

    // The counting part of the timer handler.
    void count_tick();
    uint32_t tick_count() const { return memory_.peek32(DATA_SEGMENT, TICK_COUNT); }
    bool midnight_flag() const { return memory_.peek8(DATA_SEGMENT, MIDNIGHT_FLAG) != 0; }

    void record_video_mode(uint8_t mode) { memory_.poke8(DATA_SEGMENT, VIDEO_MODE, mode); }

  private:
    Pc& memory_;
};
