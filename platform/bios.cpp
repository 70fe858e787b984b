/*
 * Lays out the interrupt vectors and the BIOS data area in the machine's memory, where the tick
 * count also lives.
 */
#include "platform/bios.h"

Bios::Bios(Pc& memory) : memory_(memory) {
    for (int number = 0; number < 256; ++number) set_vector(uint8_t(number), IRET_HANDLER);
    // Must follow the loop, which fills vector 8 too.
    set_vector(8, TIMER_HANDLER);
    memory_.poke32(DATA_SEGMENT, TICK_COUNT, 0);
    memory_.poke8(DATA_SEGMENT, MIDNIGHT_FLAG, 0);
    record_video_mode(3);
}

void Bios::set_vector(uint8_t number, FarPtr handler) {
    auto at = uint16_t(number * 4);
    memory_.poke16(0, at, handler.offset);
    memory_.poke16(0, uint16_t(at + 2), handler.segment);
}

void Bios::count_tick() {
    uint32_t ticks = tick_count() + 1;
    // After 0x1800AF the count goes to 0, and 0x1800B0 is never stored.
    if (ticks >= TICKS_PER_DAY) {
        ticks = 0;
        memory_.poke8(DATA_SEGMENT, MIDNIGHT_FLAG, 1);
    }
    memory_.poke32(DATA_SEGMENT, TICK_COUNT, ticks);
}
