#include "sound/drivers/timer_hook.h"

#include "sound/hardware/joystick.h"

namespace {

constexpr uint16_t PIT_COMMAND_PORT = 0x43;
constexpr uint16_t PIT_CHANNEL0_PORT = 0x40;
constexpr uint8_t PIT_CHANNEL0_SQUARE_WAVE = 0x36;  // channel 0, low then high byte, mode 3

// Channel 0 of the timer, with interrupts held off around the three writes. A divisor of 0
// means 65,536: the standard 18.2 interrupts a second.
void set_timer_divisor(Pc& pc, uint16_t divisor) {
    pc.cli();
    pc.out(PIT_COMMAND_PORT, PIT_CHANNEL0_SQUARE_WAVE);
    pc.out(PIT_CHANNEL0_PORT, uint8_t(divisor));
    pc.out(PIT_CHANNEL0_PORT, uint8_t(divisor >> 8));
    pc.sti();
}

}  // namespace

bool timer_hooked(SoundContext& sound, FarPtr handler) {
    return sound.pc.get_vector(TIMER_VECTOR) == handler;
}

void hook_timer(SoundContext& sound, FarPtr handler, uint16_t divisor) {
    sound.state.old_timer_vector = sound.pc.get_vector(TIMER_VECTOR);
    sound.pc.set_vector(TIMER_VECTOR, handler);
    set_timer_divisor(sound.pc, divisor);
}

void unhook_timer(SoundContext& sound, FarPtr handler) {
    if (!timer_hooked(sound, handler)) return;
    set_timer_divisor(sound.pc, 0);
    sound.pc.set_vector(TIMER_VECTOR, sound.state.old_timer_vector);
}

void hand_on_timer_interrupt(SoundContext& sound) {
    sound.pc.call_as_interrupt(sound.state.old_timer_vector);
    joystick_poll(sound);
}
