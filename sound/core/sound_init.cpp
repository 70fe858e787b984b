#include "sound/core/detection.h"
#include "sound/core/sound.h"
#include "sound/hardware/gus_card.h"
#include "sound/hardware/joystick.h"
#include "sound/hardware/messages.h"

static void choose_silent_device(SoundContext& sound) {
    sound.state.device_type = DEVICE_SILENT;
    print_message(sound, MSG_SILENT);
}

uint8_t sound_init(SoundContext& sound, uint16_t mode) {
    SoundState& s = sound.state;
    prepare_messages(sound);
    joystick_detect(sound);
    if (mode == INIT_SILENT) {
        choose_silent_device(sound);
        return s.device_type;
    }

    // Each finder runs only while no earlier one has chosen a device.
    scan_environment(sound, mode);
    if (s.device_type == DEVICE_NONE && mode != INIT_NO_GUS) probe_gus(sound, mode);
    if (s.device_type == DEVICE_NONE && mode != INIT_NO_SB) probe_sb(sound, mode);
    if (s.device_type == DEVICE_NONE) choose_silent_device(sound);

    // The card is sized and set up once per run; first_setup_done is never cleared.
    if (s.device_type == DEVICE_GUS && s.first_setup_done == 0) {
        measure_gus_memory(sound);
        s.first_setup_done = 1;
        gus_initialise(sound);
        gus_reset(sound, 0);
    }
    return s.device_type;
}
