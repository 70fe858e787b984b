#include "sound/drivers/gus_driver.h"

#include "sound/core/joystick.h"
#include "sound/drivers/effect_channels.h"
#include "sound/drivers/gus_card.h"
#include "sound/replay/gus_play_row.h"
#include "sound/replay/sequencer.h"
#include "sound/replay/song_timing.h"

namespace {

constexpr uint8_t TIMER_INTERRUPT = 8;
constexpr uint16_t PIT_COMMAND_PORT = 0x43;
constexpr uint16_t PIT_CHANNEL0_PORT = 0x40;
constexpr uint8_t PIT_CHANNEL0_SQUARE_WAVE = 0x36;
constexpr uint16_t PIC_COMMAND_PORT = 0x20;
constexpr uint8_t PIC_END_OF_INTERRUPT = 0x20;

void timer_interrupt(void* context) {
    gus_timer_isr(*static_cast<SoundContext*>(context));
}

// A divisor of 0 means 65,536: the standard 18.2 interrupts a second.
void set_timer_divisor(Pc& pc, uint16_t divisor) {
    pc.cli();
    pc.out(PIT_COMMAND_PORT, PIT_CHANNEL0_SQUARE_WAVE);
    pc.out(PIT_CHANNEL0_PORT, uint8_t(divisor));
    pc.out(PIT_CHANNEL0_PORT, uint8_t(divisor >> 8));
    pc.sti();
}

}  // namespace

FarPtr gus_handler_address(SoundContext& sound) {
    return sound.pc.far_address(timer_interrupt, &sound);
}

void gus_install(SoundContext& sound, uint16_t keep_device_setup) {
    SoundState& s = sound.state;
    Pc& pc = sound.pc;
    const FarPtr handler = gus_handler_address(sound);
    if (pc.get_vector(TIMER_INTERRUPT) == handler) return;

    // The card is quiet before the handler that programs it is hooked.
    gus_reset(sound, keep_device_setup);
    gus_build_row_length_table(sound);
    start_row_timing(sound);
    s.old_timer_vector = pc.get_vector(TIMER_INTERRUPT);
    pc.set_vector(TIMER_INTERRUPT, handler);
    set_timer_divisor(pc, GUS_TIMER_DIVISOR);
}

void gus_remove(SoundContext& sound, uint16_t keep_device_setup) {
    SoundState& s = sound.state;
    Pc& pc = sound.pc;
    // The handler is unhooked before the card is reset, so it never programs a card that is
    // being reset.
    if (pc.get_vector(TIMER_INTERRUPT) == gus_handler_address(sound)) {
        set_timer_divisor(pc, 0);
        pc.set_vector(TIMER_INTERRUPT, s.old_timer_vector);
    }
    gus_reset(sound, keep_device_setup);
}

void gus_timer_isr(SoundContext& sound) {
    SoundState& s = sound.state;
    Pc& pc = sound.pc;
    if (s.music_enabled != 0) sequencer_step(sound, gus_play_row);
    if (s.effects_enabled != 0) effect_request_scan(sound);
    if (--s.gus_chain_countdown == 0) {
        // The previous handler sends its own end of interrupt.
        s.gus_chain_countdown = GUS_CHAIN_INTERVAL;
        pc.call_as_interrupt(s.old_timer_vector);
        joystick_poll(sound);
        return;
    }
    pc.out(PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
}
