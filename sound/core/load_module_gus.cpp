#include <algorithm>
#include <array>

#include "sound/core/gus_sample_memory.h"
#include "sound/core/load_module.h"
#include "sound/hardware/gus_card.h"

void gus_upload_from_file(SoundContext& sound, uint16_t handle, uint32_t address, uint32_t count) {
    SoundState& s = sound.state;
    while (count >= MODULE_HEADER_SIZE) {
        sound.pc.dos_read(handle, s.loader.header_buffer.data(), MODULE_HEADER_SIZE);
        gus_upload(sound, address, s.loader.header_buffer);
        address += MODULE_HEADER_SIZE;
        count -= MODULE_HEADER_SIZE;
    }
    if (count != 0) {
        sound.pc.dos_read(handle, s.loader.header_buffer.data(), uint16_t(count));
        gus_upload(sound, address, std::span(s.loader.header_buffer).first(count));
    }
}

// Card memory from address 0: the patterns, then the samples in order, each in the room
// gus_sample_room gives it (its bytes and, after a loop that ends with them, a guard byte), so
// sample k starts at pattern_data_size + the lengths of samples 0..k-1 + one byte for each of
// those whose loop ends with its data, and gus_free_address is the module's size after its
// header plus those guard bytes.
uint16_t load_module_gus(SoundContext& sound) {
    SoundState& s = sound.state;
    gus_reset(sound, 0);
    const uint32_t data = s.loader.module_length - MODULE_HEADER_SIZE;

    // Start addresses use the true lengths; after that sample_length holds the playable end.
    std::array<uint32_t, MODULE_SAMPLES> length{};
    uint32_t start = s.pattern_data_size;
    uint32_t guards = 0;
    for (size_t k = 0; k < MODULE_SAMPLES; ++k) {
        length[k] = s.samples.length[k];
        s.gus_samples.start[k] = start;
        const uint16_t loop_end = uint16_t(s.samples.loop_start[k] + s.samples.loop_length[k]);
        if (loop_end != 0) s.samples.length[k] = loop_end;
        const uint32_t room =
            gus_sample_room(length[k], s.samples.length[k], s.samples.loop_length[k]);
        guards += room - length[k];
        start += room;
        s.gus_samples.end[k] = s.gus_samples.start[k] + s.samples.length[k];
        s.gus_samples.loop_start[k] = s.gus_samples.start[k] + s.samples.loop_start[k];
    }
    s.gus_free_address = data + guards;
    if (data > s.gus_memory_top || s.gus_free_address > s.gus_memory_top) return LOAD_NO_GUS_MEMORY;

    // The file holds `data` bytes: a pattern data size that does not fit them (a module shorter
    // than its header and samples) takes them all, and the samples get none.
    uint32_t left = data;
    auto upload = [&](uint32_t address, uint32_t count) {
        count = std::min(count, left);
        gus_upload_from_file(sound, s.loader.module_handle, address, count);
        left -= count;
        return count;
    };
    upload(0, s.pattern_data_size);
    for (size_t k = 0; k < MODULE_SAMPLES; ++k) {
        if (upload(s.gus_samples.start[k], length[k]) == length[k])
            gus_write_loop_guard(sound, k, length[k]);
    }
    return close_file(sound, s.loader.module_handle);
}
