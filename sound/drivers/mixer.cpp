#include "sound/drivers/mixer.h"

#include "sound/drivers/effect_channels.h"
#include "sound/drivers/timer_hook.h"
#include "sound/replay/note_steps.h"
#include "sound/replay/play_row.h"
#include "sound/replay/sequencer.h"
#include "sound/replay/song_timing.h"

namespace {

// The mix of one channel, written out where the handler's loops use it: the handler runs
// nearly ten thousand times a second.
[[gnu::always_inline]] inline uint16_t mix_one(SoundContext& sound, uint16_t c, uint16_t level,
                                               bool silent_step_test) {
    SoundState& s = sound.state;
    MixerChannel& ch = s.channels[c];
    const uint16_t sample = ch.instrument;
    if (sample == 0) return 128;
    const uint16_t step = uint16_t(ch.step);
    if (silent_step_test && step == STEP_SILENT) return 128;

    const uint16_t advanced = uint16_t(ch.fraction + step);
    const uint16_t whole = uint16_t(advanced >> 8);
    ch.position = uint16_t(ch.position + whole);
    ch.fraction = uint16_t(advanced - whole * 256);

    uint16_t end = uint16_t(ch.loop_start + ch.loop_length);
    if (end == 0) end = ch.length;
    if (ch.position >= end) {
        // What went past the end is dropped; a sample without a loop plays its byte at
        // loop_start this once and falls silent.
        ch.position = ch.loop_start;
        if (ch.loop_length == 0) ch.instrument = 0;
    }

    const int8_t byte = int8_t(sound.pc.peek8(s.samples.segment[sample], ch.position));
    const int16_t p = int16_t(int16_t(byte * int8_t(ch.volume)) >> 6);
    const int16_t q = int16_t(int16_t(int8_t(p) * int8_t(level)) >> 6);
    return uint16_t(q + 128);
}

void timer_interrupt(void* context) {
    mixer_timer_isr(*static_cast<SoundContext*>(context));
}

bool uses_dsp(const SoundState& s, uint16_t keep_device_setup) {
    return s.device_type != DEVICE_SILENT && keep_device_setup != 1;
}

uint16_t dsp_port(const SoundState& s) {
    return uint16_t(s.sb_base_port + DSP_WRITE_PORT);
}

// The music part of the mix: the average of the module's channels. The four-channel mix is
// written out in full: it runs at nearly every interrupt.
uint16_t mix_music(SoundContext& sound) {
    SoundState& s = sound.state;
    uint16_t sum = 0;
    if (s.channel_count_x2 == 8) {
#pragma GCC unroll 4
        for (uint16_t c = 0; c < 4; ++c)
            sum = uint16_t(sum + (s.channels[c].output = mix_one(sound, c, s.music_volume, true)));
        return uint16_t(sum >> 2);
    }
    for (uint16_t c = 0; c < MUSIC_CHANNELS && 2 * c != s.channel_count_x2; ++c)
        s.channels[c].output = mix_one(sound, c, s.music_volume, true);
    for (uint16_t c = 0; c < 8; ++c) sum = uint16_t(sum + s.channels[c].output);
    return uint16_t(sum >> 3);
}

// The effect channels' average, added to the music and halved when music plays.
uint16_t add_effects(SoundContext& sound, uint16_t mix) {
    SoundState& s = sound.state;
    if (effect_requests_waiting(s)) effect_request_scan(sound);
    uint16_t sum = 0;
#pragma GCC unroll 4
    for (uint16_t c = FIRST_EFFECT_CHANNEL; c < MIXER_CHANNELS; ++c)
        sum = uint16_t(sum + (s.channels[c].output = mix_one(sound, c, s.effect_volume, false)));
    mix = uint16_t(mix + (sum >> 2));
    if (s.music_enabled != 0) mix = uint16_t(mix >> 1);
    return mix;
}

}  // namespace

FarPtr mixer_handler_address(SoundContext& sound) {
    return sound.pc.far_address(timer_interrupt, &sound);
}

void mixer_install(SoundContext& sound, uint16_t keep_device_setup) {
    SoundState& s = sound.state;
    const FarPtr handler = mixer_handler_address(sound);
    if (timer_hooked(sound, handler)) return;

    if (s.first_setup_done == 0) {
        convert_note_steps(sound);
        s.first_setup_done = 1;
    }
    build_row_length_table(sound);
    start_row_timing(sound);
    if (uses_dsp(s, keep_device_setup)) dsp_speaker_on(sound);
    hook_timer(sound, handler, MIXER_TIMER_DIVISOR);
}

void mixer_remove(SoundContext& sound, uint16_t keep_device_setup) {
    SoundState& s = sound.state;
    Pc& pc = sound.pc;
    if (uses_dsp(s, keep_device_setup)) {
        // The handler still writes to the DSP; holding it off keeps its command and data bytes
        // from falling between the speaker command's wait and its write.
        const bool allowed = pc.interrupts_allowed();
        pc.cli();
        dsp_speaker_off(sound);
        if (allowed) pc.sti();
    }
    unhook_timer(sound, mixer_handler_address(sound));
}

void mixer_timer_isr(SoundContext& sound) {
    SoundState& s = sound.state;
    Pc& pc = sound.pc;

    if (s.music_enabled != 0) sequencer_step(sound, play_row);

    if (s.device_type != DEVICE_SILENT) {
        // A DSP that stays busy misses this interrupt's sample, nothing else: the mix, the
        // requests and the hand-over run as always. Once the command byte is out, its data
        // byte always follows, so the DSP never waits for a byte that does not come.
        const uint16_t port = dsp_port(s);
        const bool command_written = dsp_wait_ready(sound);
        if (command_written) pc.out(port, DSP_DIRECT_OUTPUT);
        uint16_t mix = s.music_enabled != 0 ? mix_music(sound) : 0;
        if (command_written) dsp_wait_ready(sound);
        if (s.effects_enabled != 0) mix = add_effects(sound, mix);
        if (command_written) pc.out(port, uint8_t(mix));
    }

    end_timer_interrupt(sound, s.mixer_chain_countdown, MIXER_CHAIN_INTERVAL);
}

uint16_t mix_channel(SoundContext& sound, uint16_t c, uint16_t level, bool silent_step_test) {
    return mix_one(sound, c, level, silent_step_test);
}

bool dsp_wait_ready(SoundContext& sound) {
    Pc& pc = sound.pc;
    const uint16_t port = dsp_port(sound.state);
    for (int i = 0; i < DSP_WAIT_READS; ++i)
        if ((pc.in(port)&DSP_BUSY) == 0) return true;
    return false;
}

void dsp_write(SoundContext& sound, uint8_t value) {
    if (dsp_wait_ready(sound)) sound.pc.out(dsp_port(sound.state), value);
}

void dsp_speaker_on(SoundContext& sound) {
    dsp_write(sound, DSP_SPEAKER_ON);
}
void dsp_speaker_off(SoundContext& sound) {
    dsp_write(sound, DSP_SPEAKER_OFF);
}
