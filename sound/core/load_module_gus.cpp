#include "sound/core/load_module.h"
#include "sound/drivers/gus_card.h"

void gus_upload_from_file(SoundContext& sound, uint16_t handle, uint32_t address, uint32_t count) {
    SoundState& s = sound.state;
    while (count >= HEADER_SIZE) {
        sound.pc.dos_read(handle, s.header_buffer.data(), HEADER_SIZE);
        gus_upload(sound, address, HEADER_SIZE);
        address += HEADER_SIZE;
        count -= HEADER_SIZE;
    }
    if (count != 0) {
        sound.pc.dos_read(handle, s.header_buffer.data(), uint16_t(count));
        gus_upload(sound, address, uint16_t(count));
    }
}

// The whole module after its header goes into card memory from address 0: patterns first, then
// the samples in order.
uint16_t load_module_gus(SoundContext& sound) {
    SoundState& s = sound.state;
    gus_reset(sound, 0);
    uint32_t remaining = s.module_length - HEADER_SIZE;
    s.gus_free_address = remaining;
    if (remaining > s.gus_memory_top) return LOAD_NO_GUS_MEMORY;

    gus_upload_from_file(sound, s.module_handle, 0, remaining);

    // Start addresses use the true lengths; after that sample_length holds the playable end.
    uint32_t start = s.pattern_data_size;
    for (size_t k = 0; k < MODULE_SAMPLES; ++k) {
        s.gus_sample_start[k] = start;
        start += s.sample_length[k];
        const uint16_t loop_end = uint16_t(s.sample_loop_start[k] + s.sample_loop_length[k]);
        if (loop_end != 0) s.sample_length[k] = loop_end;
        s.gus_sample_end[k] = s.gus_sample_start[k] + s.sample_length[k];
        s.gus_loop_start[k] = s.gus_sample_start[k] + s.sample_loop_start[k];
    }
    return close_file(sound, s.module_handle);
}
