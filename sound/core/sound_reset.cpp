#include "sound/core/sound.h"

void sound_free_memory(SoundContext& sound) {
    SoundState& s = sound.state;
    if (s.music_enabled != 0) {
        sound.pc.dos_free(s.pattern_segment);
        if (s.device_type == DEVICE_SILENT) return;  // the silent path loads no samples
    }
    for (size_t k = 0; k < SAMPLE_SLOTS; ++k) {
        if (s.sample_allocated[k] == 0) continue;
        s.sample_allocated[k] = 0;
        sound.pc.dos_free(s.sample_segment[k]);
    }
}

// Each area named here goes back to its value in a fresh record, so a tune after a shutdown
// begins as it would in a fresh program. sample_loop_start, sample_allocated and the
// channels' loop fields are left as they are; sound_free_memory has already cleared the
// allocated flags.
void sound_reset(SoundContext& sound) {
    static const SoundState START{};
    SoundState& s = sound.state;
    s.mixer_chain_countdown = START.mixer_chain_countdown;
    s.gus_chain_countdown = START.gus_chain_countdown;

    s.sample_length = START.sample_length;
    s.sample_loop_length = START.sample_loop_length;
    s.sample_segment = START.sample_segment;
    s.sample_volume = START.sample_volume;

    s.position = START.position;
    s.fraction = START.fraction;
    s.output = START.output;
    s.instrument = START.instrument;
    s.length = START.length;
    s.volume = START.volume;
    s.step = START.step;
    s.note = START.note;

    s.tempo = START.tempo;
    s.speed = START.speed;
    s.row_counter = START.row_counter;
    s.order_position = START.order_position;

    s.break_pending = START.break_pending;
    s.break_row = START.break_row;
    s.break_order = START.break_order;
    s.jump_pending = START.jump_pending;
    s.jump_order = START.jump_order;
    s.loop_pending = START.loop_pending;
    s.tick_handler = START.tick_handler;

    // The arpeggio and volume-slide memories and tick_interval keep their values.
    s.cut_point = START.cut_point;
    s.delay_point = START.delay_point;
    s.retrigger_point = START.retrigger_point;
    s.delayed_instrument = START.delayed_instrument;
    s.vibrato_position = START.vibrato_position;
    s.vibrato_depth = START.vibrato_depth;
    s.vibrato_speed = START.vibrato_speed;
    s.vibrato_countdown = START.vibrato_countdown;
    s.vibrato_base = START.vibrato_base;
    s.porta_command = START.porta_command;
    s.tremolo_position = START.tremolo_position;
    s.tremolo_depth = START.tremolo_depth;
    s.tremolo_speed = START.tremolo_speed;
    s.tremolo_countdown = START.tremolo_countdown;
    s.fine_offset = START.fine_offset;
    s.vibrato_offset = START.vibrato_offset;
    s.vibrato_interval = START.vibrato_interval;
    s.tremolo_interval = START.tremolo_interval;
    s.porta_target = START.porta_target;
    s.loop_row = START.loop_row;
    s.loop_counter = START.loop_counter;
    s.vibrato_waveform = START.vibrato_waveform;
    s.tremolo_waveform = START.tremolo_waveform;

    s.gus_sample_start = START.gus_sample_start;
    s.gus_sample_end = START.gus_sample_end;
    s.gus_loop_start = START.gus_loop_start;
    s.voice_start = START.voice_start;
    s.voice_end = START.voice_end;
    s.voice_loop_start = START.voice_loop_start;

    s.effect_requests = START.effect_requests;
}
