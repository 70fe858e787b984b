#include "sound/core/load_module.h"

#include <algorithm>

#include "sound/core/sound.h"
#include "sound/hardware/gus_card.h"
#include "sound/replay/sequencer.h"

constexpr uint32_t MAX_PARAGRAPHS = 0xFFFF;

static uint16_t big_endian_word(const SoundState& s, size_t at) {
    return uint16_t(s.loader.header_buffer[at] << 8 | s.loader.header_buffer[at + 1]);
}

static void read_sample_records(SoundState& s) {
    for (size_t k = 1; k <= LAST_MODULE_SAMPLE; ++k) {
        const size_t r = sample_record_offset(k);
        s.samples.length[k] = uint16_t(2 * big_endian_word(s, r + RECORD_LENGTH));
        s.samples.volume[k] = s.loader.header_buffer[r + RECORD_VOLUME];
        s.samples.loop_start[k] = uint16_t(2 * big_endian_word(s, r + RECORD_LOOP_START));
        s.samples.loop_length[k] = uint16_t(2 * big_endian_word(s, r + RECORD_LOOP_LENGTH));
    }
}

// A module the replay could not play safely: its pattern data size wraps (total length below
// header plus samples), its song is empty or longer than the order table, or a used order
// position names a pattern that is not wholly stored.
static bool unplayable(const SoundState& s, uint32_t sample_bytes) {
    if (s.loader.module_length < MODULE_HEADER_SIZE + sample_bytes) return true;
    if (s.song_length == 0 || s.song_length > s.order_table.size()) return true;
    for (size_t i = 0; i < s.song_length; ++i)
        if ((uint32_t(s.order_table[i]) + 1) * pattern_size(s) > s.pattern_data_size) return true;
    return false;
}

uint16_t close_file(SoundContext& sound, uint16_t handle) {
    return sound.pc.dos_close(handle).carry ? LOAD_FILE_ERROR : LOAD_OK;
}

// Software paths: the pattern data into one DOS block, read in pieces of 64 paragraphs so it
// may exceed 64 KB; on the Sound Blaster each sample into a block of its own.
static uint16_t load_module_software(SoundContext& sound) {
    SoundState& s = sound.state;
    Pc& pc = sound.pc;
    const uint32_t paragraphs = s.pattern_data_size / 16 + 1;
    if (paragraphs > MAX_PARAGRAPHS) return LOAD_NO_MEMORY;  // more than real-mode memory holds
    DosResult block = pc.dos_allocate(uint16_t(paragraphs));
    if (block.carry) return LOAD_NO_MEMORY;
    s.pattern_segment = block.ax;

    // Read errors are not reported: what arrives is what plays.
    uint16_t segment = s.pattern_segment;
    uint32_t remaining = s.pattern_data_size;
    while (remaining > PATTERN_READ_PIECE) {
        pc.dos_read(s.loader.module_handle, segment, 0, PATTERN_READ_PIECE);
        segment = uint16_t(segment + PATTERN_READ_PIECE / 16);
        remaining -= PATTERN_READ_PIECE;
    }
    pc.dos_read(s.loader.module_handle, segment, 0, uint16_t(remaining));

    if (s.device_type == DEVICE_SB) {
        for (size_t k = 1; k <= LAST_MODULE_SAMPLE; ++k) {
            const uint16_t length = s.samples.length[k];
            if (length == 0) continue;
            s.samples.allocated[k] = 1;
            DosResult sample_block = pc.dos_allocate(uint16_t(length / 16 + 1));
            if (sample_block.carry) return LOAD_NO_MEMORY;
            s.samples.segment[k] = sample_block.ax;
            pc.dos_read(s.loader.module_handle, s.samples.segment[k], 0, length);
        }
    }
    return close_file(sound, s.loader.module_handle);
}

uint16_t sound_load_module(SoundContext& sound, uint32_t file_offset) {
    SoundState& s = sound.state;
    Pc& pc = sound.pc;
    if (s.device_type == DEVICE_NONE) return LOAD_NO_DEVICE;
    if (s.music_enabled == 0) {
        if (s.device_type == DEVICE_GUS) gus_reset(sound, 0);  // no music: the voices stay quiet
        return LOAD_OK;
    }

    DosResult opened = pc.dos_open(s.module_file_name.data(), 0);
    if (opened.carry) return LOAD_FILE_ERROR;
    s.loader.module_handle = opened.ax;
    if (pc.dos_seek(s.loader.module_handle, 0, uint16_t(file_offset >> 16), uint16_t(file_offset))
            .carry)
        return LOAD_FILE_ERROR;
    if (pc.dos_read(s.loader.module_handle, s.loader.header_buffer.data(), MODULE_HEADER_SIZE)
            .carry)
        return LOAD_FILE_ERROR;

    const uint8_t* total = &s.loader.header_buffer[TOTAL_LENGTH_OFFSET];
    s.loader.module_length = uint32_t(total[0]) | uint32_t(total[1]) << 8 |
                             uint32_t(total[2]) << 16 | uint32_t(total[3]) << 24;
    read_sample_records(s);
    s.song_length = s.loader.header_buffer[SONG_LENGTH_OFFSET];
    std::copy_n(s.loader.header_buffer.begin() + ORDER_TABLE_OFFSET, s.order_table.size(),
                s.order_table.begin());
    switch (s.loader.header_buffer[CHANNEL_MARKER_OFFSET]) {
        case FOUR_CHANNEL_MARKER:
            s.channel_count = 4;
            s.channel_count_x2 = 8;
            break;
        case EIGHT_CHANNEL_MARKER:
            s.channel_count = 8;
            s.channel_count_x2 = 16;
            break;
        default:
            return LOAD_BAD_FORMAT;
    }

    uint32_t sample_bytes = 0;
    for (size_t k = 1; k <= LAST_MODULE_SAMPLE; ++k) sample_bytes += s.samples.length[k];
    s.pattern_data_size = s.loader.module_length - MODULE_HEADER_SIZE - sample_bytes;
    if (unplayable(s, sample_bytes)) return LOAD_BAD_FORMAT;
    s.row_pointer = pattern_offset(s, s.sequencer.order_position);

    if (s.device_type == DEVICE_GUS) return load_module_gus(sound);
    return load_module_software(sound);
}
