// The software mixer: the timer interrupt of the Sound Blaster and of the silent device.
//
// It runs the timer at 1,193,182 / 120 (about 9,943 interrupts a second). Every interrupt
// drives the sequencer, mixes one unsigned 8-bit sample from the music and effect channels and
// sends it to the DSP with the direct-output command; every 548th hands the interrupt on to
// the handler found at install so the clock keeps running, and samples the joystick. The
// silent device runs the same handler and touches no DSP port.
#pragma once

#include <cstdint>

#include "sound/state/sound_context.h"

constexpr uint16_t MIXER_TIMER_DIVISOR = 120;
constexpr uint16_t MIXER_CHAIN_INTERVAL = 548;
constexpr uint8_t DSP_DIRECT_OUTPUT = 0x10;
constexpr uint8_t DSP_SPEAKER_ON = 0xD1;
constexpr uint8_t DSP_SPEAKER_OFF = 0xD3;

constexpr uint16_t DSP_WRITE_PORT = 0x0C;  // from sb_base_port: write status and command/data
constexpr uint8_t DSP_BUSY = 0x80;
// Status reads before a wait for the DSP gives up: about 27 us, well inside the 100.6 us
// between two interrupts, where a ready DSP answers within two reads.
constexpr int DSP_WAIT_READS = 32;

// Called by sound_start for the Sound Blaster and the silent device. Does nothing while the
// handler is already installed.
void mixer_install(SoundContext& sound, uint16_t keep_device_setup);
// Called by sound_shutdown for the same devices. Without an install it only switches the
// speaker off (unless told to keep it); the timer and the vector are left alone.
void mixer_remove(SoundContext& sound, uint16_t keep_device_setup);
// The interrupt-8 handler; the machine calls it through the far address of mixer_install.
void mixer_timer_isr(SoundContext& sound);

// One channel's value for this interrupt, centred on 128, advancing its read position.
uint16_t mix_channel(SoundContext& sound, uint16_t channel, uint16_t level, bool silent_step_test);

// Waits for the DSP (a bounded wait) and writes the byte; a DSP that stays busy gets nothing.
void dsp_write(SoundContext& sound, uint8_t value);
void dsp_speaker_on(SoundContext& sound);
void dsp_speaker_off(SoundContext& sound);
// The bounded wait: true once the write status reads ready, false when the reads ran out.
bool dsp_wait_ready(SoundContext& sound);

// The far address at which this sound system's mixer handler is installed.
FarPtr mixer_handler_address(SoundContext& sound);
