// The timer interrupt as both playback drivers take it over: vector 8 hooked with the previous
// handler kept in old_timer_vector, PIT channel 0 sped up, and every so many interrupts handed
// on to the previous handler so the BIOS clock keeps running.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

constexpr uint8_t TIMER_VECTOR = 8;

// True while vector 8 names `handler`.
bool timer_hooked(SoundContext& sound, FarPtr handler);
// Keeps the current vector 8 in old_timer_vector, hooks `handler` and runs the timer at
// 1,193,182 / `divisor` interrupts a second.
void hook_timer(SoundContext& sound, FarPtr handler, uint16_t divisor);
// While `handler` is hooked: the timer back at its standard 18.2 interrupts a second and
// old_timer_vector back in vector 8. Otherwise nothing.
void unhook_timer(SoundContext& sound, FarPtr handler);

// Calls the previous handler as an interrupt (it sends its own end of interrupt), then samples
// the joystick.
void hand_on_timer_interrupt(SoundContext& sound);

// The last step of a driver's handler. When `countdown` runs out it starts again at `interval`
// and the interrupt is handed on; every other time the handler ends the interrupt at the PIC
// itself. Inline: it ends nearly ten thousand interrupts a second.
inline void end_timer_interrupt(SoundContext& sound, uint16_t& countdown, uint16_t interval) {
    if (--countdown == 0) {
        countdown = interval;
        return hand_on_timer_interrupt(sound);
    }
    constexpr uint16_t PIC_COMMAND_PORT = 0x20;
    constexpr uint8_t PIC_END_OF_INTERRUPT = 0x20;
    sound.pc.out(PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
}
