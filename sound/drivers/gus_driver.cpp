#include "sound/drivers/gus_driver.h"

#include "sound/drivers/effect_channels.h"
#include "sound/drivers/timer_hook.h"
#include "sound/hardware/gus_card.h"
#include "sound/replay/play_row.h"
#include "sound/replay/sequencer.h"
#include "sound/replay/song_timing.h"

namespace {

void timer_interrupt(void* context) {
    gus_timer_isr(*static_cast<SoundContext*>(context));
}

}  // namespace

FarPtr gus_handler_address(SoundContext& sound) {
    return sound.pc.far_address(timer_interrupt, &sound);
}

void gus_install(SoundContext& sound, uint16_t keep_device_setup) {
    const FarPtr handler = gus_handler_address(sound);
    if (timer_hooked(sound, handler)) return;

    // The card is quiet before the handler that programs it is hooked.
    gus_reset(sound, keep_device_setup);
    gus_build_row_length_table(sound);
    start_row_timing(sound);
    hook_timer(sound, handler, GUS_TIMER_DIVISOR);
}

void gus_remove(SoundContext& sound, uint16_t keep_device_setup) {
    // The handler is unhooked before the card is reset, so it never programs a card that is
    // being reset.
    unhook_timer(sound, gus_handler_address(sound));
    gus_reset(sound, keep_device_setup);
}

void gus_timer_isr(SoundContext& sound) {
    SoundState& s = sound.state;
    if (s.music_enabled != 0) sequencer_step(sound, gus_play_row);
    if (s.effects_enabled != 0 && effect_requests_waiting(s)) effect_request_scan(sound);
    end_timer_interrupt(sound, s.gus_chain_countdown, GUS_CHAIN_INTERVAL);
}
