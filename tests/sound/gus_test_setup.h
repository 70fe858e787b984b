// GUS port words for tests, as detection fills them for a card at `base`.
#pragma once

#include "sound/core/sound_state.h"

inline void set_gus_ports(SoundState& state, uint16_t base) {
    state.gus_base_port = base;
    state.gus_irq_status_port = uint16_t(base + 0x006);
    state.gus_voice_select_port = uint16_t(base + 0x102);
    state.gus_register_select_port = uint16_t(base + 0x103);
    state.gus_data_low_port = uint16_t(base + 0x104);
    state.gus_data_high_port = uint16_t(base + 0x105);
    state.gus_dram_port = uint16_t(base + 0x107);
}
