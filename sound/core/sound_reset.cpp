#include "sound/core/sound.h"

void sound_free_memory(SoundContext& sound) {
    SoundState& s = sound.state;
    if (s.music_enabled != 0) {
        sound.pc.dos_free(s.pattern_segment);
        if (s.device_type == DEVICE_SILENT) return;  // the silent path loads no samples
    }
    for (size_t k = 0; k < SAMPLE_SLOTS; ++k) {
        if (s.samples.allocated[k] == 0) continue;
        s.samples.allocated[k] = 0;
        sound.pc.dos_free(s.samples.segment[k]);
    }
}

namespace {

// A fresh record that keeps the named members of the old one.
template <typename Record, typename... Member>
void renew_keeping(Record& record, Member Record::*... kept) {
    Record fresh{};
    ((fresh.*kept = record.*kept), ...);
    record = fresh;
}

}  // namespace

// Every area goes back to its value in a fresh record, except what a later start sets afresh
// before it is read, so a tune after a shutdown begins as it would in a fresh program. The
// sample loop starts and allocated flags stay (sound_free_memory has already cleared the
// flags), and so do the mixer channels' loop bounds, the music channels' pacing records and
// voice control values, and the row timing.
void sound_reset(SoundContext& sound) {
    static const SoundState START{};
    SoundState& s = sound.state;
    s.mixer_chain_countdown = START.mixer_chain_countdown;
    s.gus_chain_countdown = START.gus_chain_countdown;
    renew_keeping(s.samples, &SampleTable::loop_start, &SampleTable::allocated);
    for (MixerChannel& channel : s.channels)
        renew_keeping(channel, &MixerChannel::loop_start, &MixerChannel::loop_length);
    for (MusicChannel& channel : s.music)
        renew_keeping(channel, &MusicChannel::voice_control, &MusicChannel::volume_slide,
                      &MusicChannel::pitch_slide, &MusicChannel::arpeggio);
    s.sequencer = START.sequencer;
    s.gus_samples = START.gus_samples;
    s.effect_requests = START.effect_requests;
}
