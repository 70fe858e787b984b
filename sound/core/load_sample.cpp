#include "sound/core/load_sample.h"

#include "sound/core/gus_sample_memory.h"
#include "sound/core/load_module.h"

namespace {

struct SampleHeader {
    uint16_t length;
    uint16_t loop_start;
    uint16_t loop_length;
};

uint16_t big_endian_word(const SoundState& s, size_t at) {
    return uint16_t(s.loader.sample_header_buffer[at] << 8 | s.loader.sample_header_buffer[at + 1]);
}

SampleHeader read_header_fields(const SoundState& s) {
    return {big_endian_word(s, low_word_of(SAMPLE_FILE_LENGTH)),
            big_endian_word(s, low_word_of(SAMPLE_FILE_LOOP_START)),
            big_endian_word(s, low_word_of(SAMPLE_FILE_LOOP_LENGTH))};
}

// Card memory only grows: the sample goes at gus_free_address, which moves past its room
// (gus_sample_memory.h) even when it does not fit. A looping sample ends at its loop end.
uint16_t load_sample_gus(SoundContext& sound, size_t slot, SampleHeader header) {
    SoundState& s = sound.state;
    const uint32_t start = s.gus_free_address;
    const uint32_t playable_end =
        header.loop_length != 0 ? uint32_t(header.loop_start) + header.loop_length : header.length;
    s.gus_samples.start[slot] = start;
    s.gus_samples.loop_start[slot] = start;
    s.gus_samples.end[slot] = start + header.length;
    s.gus_free_address = start + gus_sample_room(header.length, playable_end, header.loop_length);
    if (s.gus_free_address >= s.gus_memory_top) return LOAD_NO_GUS_MEMORY;

    s.samples.loop_length[slot] = 0;
    if (header.loop_length != 0) {
        s.samples.loop_length[slot] = header.loop_length;
        s.gus_samples.loop_start[slot] += header.loop_start;
        s.gus_samples.end[slot] = start + playable_end;
    }

    gus_upload_from_file(sound, s.loader.sample_handle, start, header.length);
    gus_write_loop_guard(sound, slot, header.length);
    return close_file(sound, s.loader.sample_handle);
}

// Without a loop the slot keeps its old loop start; only the loop length says "plays once".
uint16_t load_sample_software(SoundContext& sound, size_t slot, SampleHeader header) {
    SoundState& s = sound.state;
    s.samples.length[slot] = header.length;
    s.samples.loop_length[slot] = 0;
    if (header.loop_length != 0) {
        s.samples.loop_length[slot] = header.loop_length;
        s.samples.loop_start[slot] = header.loop_start;
    }
    if (header.length != 0) {
        // A slot that holds a block already (a sample of the module, or one loaded before)
        // gives it back first; overwriting its segment would keep it from DOS until the end.
        if (s.samples.allocated[slot] != 0) {
            sound.pc.dos_free(s.samples.segment[slot]);
            s.samples.segment[slot] = 0;
        }
        s.samples.allocated[slot] = 1;
        const DosResult block = sound.pc.dos_allocate(uint16_t(header.length / 16 + 1));
        if (block.carry) return LOAD_NO_MEMORY;
        s.samples.segment[slot] = block.ax;
        sound.pc.dos_read(s.loader.sample_handle, s.samples.segment[slot], 0, header.length);
    }
    return close_file(sound, s.loader.sample_handle);
}

}  // namespace

uint16_t sound_load_sample(SoundContext& sound, uint16_t slot, uint32_t file_offset) {
    SoundState& s = sound.state;
    Pc& pc = sound.pc;
    if (s.device_type != DEVICE_GUS && s.device_type != DEVICE_SB) return LOAD_NO_DEVICE;

    const DosResult opened = pc.dos_open(s.sample_file_name.data(), 0);
    if (opened.carry) return LOAD_FILE_ERROR;
    s.loader.sample_handle = opened.ax;
    if (pc.dos_seek(s.loader.sample_handle, 0, uint16_t(file_offset >> 16), uint16_t(file_offset))
            .carry)
        return LOAD_FILE_ERROR;
    if (pc.dos_read(s.loader.sample_handle, s.loader.sample_header_buffer.data(),
                    SAMPLE_FILE_HEADER_SIZE)
            .carry)
        return LOAD_FILE_ERROR;

    const size_t index = slot % SAMPLE_SLOTS;
    const SampleHeader header = read_header_fields(s);
    if (s.device_type == DEVICE_GUS) return load_sample_gus(sound, index, header);
    return load_sample_software(sound, index, header);
}
