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

// Every value set here is the area's start value, so a tune after a shutdown begins as it
// would in a fresh program. sample_loop_start, sample_allocated and the channels' loop fields
// are left as they are; sound_free_memory has already cleared the allocated flags.
void sound_reset(SoundContext& sound) {
    SoundState& s = sound.state;
    s.mixer_chain_countdown = 548;
    s.gus_chain_countdown = 17;

    s.sample_length.fill(0);
    s.sample_loop_length.fill(0);
    s.sample_segment.fill(0);
    s.sample_volume.fill(0);

    s.position.fill(0);
    s.fraction.fill(0);
    s.output.fill(0);
    s.instrument.fill(0);
    s.length.fill(0);
    s.volume.fill(0);
    s.step.fill(STEP_NONE);
    s.note.fill(0);

    s.tempo = 125;
    s.speed = 6;
    s.row_counter = 0;
    s.order_position = 0;

    s.break_pending = 0;
    s.break_row = 0;
    s.break_order = 0;
    s.jump_pending = 0;
    s.jump_order = 0;
    s.loop_pending = 0;
    s.tick_handler.fill(tick_nothing);

    // The arpeggio and volume-slide memories and tick_interval keep their values.
    s.cut_point.fill(0);
    s.delay_point.fill(0);
    s.retrigger_point.fill(0);
    s.delayed_instrument.fill(0);
    s.vibrato_position.fill(0);
    s.vibrato_depth.fill(0);
    s.vibrato_speed.fill(0);
    s.vibrato_countdown.fill(0);
    s.vibrato_base.fill(0);
    s.porta_command.fill(0);
    s.tremolo_position.fill(0);
    s.tremolo_depth.fill(0);
    s.tremolo_speed.fill(0);
    s.tremolo_countdown.fill(0);
    s.fine_offset.fill(0);
    s.vibrato_offset.fill(0);
    s.vibrato_interval.fill(0xFFFF);
    s.tremolo_interval.fill(0xFFFF);
    s.porta_target.fill(STEP_NONE);
    s.loop_row = 0;
    s.loop_counter = 0xFFFF;
    s.vibrato_waveform = &sine_wave;
    s.tremolo_waveform = &sine_wave;

    s.gus_sample_start.fill(0);
    s.gus_sample_end.fill(0);
    s.gus_loop_start.fill(0);
    s.voice_start.fill(0);
    s.voice_end.fill(0);
    s.voice_loop_start.fill(0);

    s.effect_requests.fill(EffectRequest{});
}
