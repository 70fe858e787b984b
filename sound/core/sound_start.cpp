#include "sound/core/sound.h"
#include "sound/drivers/gus_driver.h"
#include "sound/drivers/mixer.h"
#include "sound/drivers/timer_hook.h"
#include "sound/replay/sequencer.h"

// True while the timer vector names one of this sound system's handlers.
static bool handler_installed(SoundContext& sound) {
    const FarPtr vector = sound.pc.get_vector(TIMER_VECTOR);
    return vector == mixer_handler_address(sound) || vector == gus_handler_address(sound);
}

void sound_start(SoundContext& sound, uint16_t keep_device_setup) {
    if (handler_installed(sound)) return;  // a second start would chain the handler to itself
    switch (sound.state.device_type) {
        case DEVICE_SB:
        case DEVICE_SILENT:
            publish_position(sound);  // from the start a host sees where the song begins
            mixer_install(sound, keep_device_setup);
            break;
        case DEVICE_GUS:
            publish_position(sound);
            gus_install(sound, keep_device_setup);
            break;
        default:
            break;
    }
}

// The removers skip the timer and vector restore themselves when nothing was installed.
void sound_shutdown(SoundContext& sound, uint16_t keep_device_setup) {
    switch (sound.state.device_type) {
        case DEVICE_SB:
        case DEVICE_SILENT:
            mixer_remove(sound, keep_device_setup);
            sound_free_memory(sound);
            break;
        case DEVICE_GUS:
            gus_remove(sound, keep_device_setup);  // the module lives in card memory
            break;
        default:
            break;
    }
    sound_reset(sound);
}
