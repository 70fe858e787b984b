// The Gravis UltraSound's GF1 chip with its DRAM, at a configurable base port.
//
// The chip services its active voices one after another, 617,400 voice slots a second, so it
// makes one 16-bit stereo frame every `voices` slots: 41,160 frames a second with 15 voices.
// Each running voice reads signed 8-bit samples from card memory, interpolates linearly
// between the byte at its position and the next one, scales by its logarithmic volume less
// its pan attenuation, and the voices are summed and clipped to 16 bits.
//
// Output is made lazily: before any port access that changes what the chip makes or reads
// what making it changes (a voice, global or reset register; card memory while a voice runs)
// the chip renders every frame whose moment has come, so a write takes effect from the next
// frame on, as on the card. Accesses that cannot change the output (selects, the DRAM address,
// memory while every voice rests) leave the frames to be made in one go later, alike to the
// bit. Frames are kept until the host collects them.
//
// Rules chosen where the public sources disagree (named in brackets: the emulators DOSBox
// Staging, DOSBox-X, DOSBox, 86Box and MAME, Linux's GUS driver, and LPC-GUS, a gate-level
// reconstruction of the chip):
// - End test: a forward voice reaches its boundary when the next position passes the end
//   address (strictly greater), so the byte at the end address plays [LPC-GUS; DOSBox-X from
//   real cards]. A looping voice goes on at start + overshoot.
// - A finished one-shot voice rests at its end address with control bit 0 set [DOSBox-X].
// - A stopped voice is silent [DOSBox Staging, DOSBox]; volume ramps are not modelled (the
//   registers keep and read back what is written), so there is no ramp state in which a
//   stopped voice could sound.
// - Volume: gain = (256 + m) x 2^(e - 24) of the 12-bit log volume v = e:m [LPC-GUS]; pan
//   subtracts the chip's attenuation table from v [LPC-GUS]. Products are rounded toward zero,
//   so the volume floor 0x1500 at the centre pans is exact silence (the chip's shifts leave -1
//   there).
// - Interpolation always, weights from fraction bits 8-1 [LPC-GUS].
// - Active voices are clamped to 14..32 [DOSBox Staging, DOSBox, 86Box, MAME, Linux's GUS
//   driver].
// - Card memory starts zeroed; above the fitted size it keeps nothing and reads 0, so a sizing
//   routine finds the fitted size [DOSBox-X, 86Box]. The memory answers whether or not the chip
//   is held in reset [DOSBox Staging, DOSBox-X, DOSBox, 86Box, MAME].
// - Leaving reset drops the DAC and interrupt bits: 0x4C = 0 then 7 reads back 1 [DOSBox-X,
//   LPC-GUS]. At power-on the chip is running with the DAC off (0x4C reads 1).
// Not modelled: DMA, timers, voice interrupts, bidirectional and backward play, 16-bit voices,
// MIDI; their registers keep what is written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/device_registry.h"
#include "platform/port_device.h"
#include "platform/sound_block.h"
#include "platform/virtual_time.h"

class Gf1 final : public PortDevice {
  public:
    static constexpr uint32_t DEFAULT_MEMORY_KB = 1024;
    static constexpr uint32_t VOICE_SLOTS_PER_SECOND = 617'400;

    // The form of the frames made with `voices` active: 16-bit stereo at 617,400 / voices a
    // second (44,100 with 14 voices, 41,160 with 15).
    static constexpr SoundFormat format(uint32_t voices) {
        return {{VOICE_SLOTS_PER_SECOND, voices}, 2, 16};
    }

    // `memory_kb` is 256, 512, 768 or 1024.
    Gf1(const Clock& clock, uint16_t base_port, uint32_t memory_kb = DEFAULT_MEMORY_KB);
    ~Gf1() override;

    uint16_t base_port() const;
    uint32_t memory_kb() const;
    // The ports the card answers.
    std::array<uint16_t, 8> ports() const;
    // Claims them, and puts the DRAM data port on the machine's fast path: a sample upload
    // writes it for every byte, a row read reads it for every byte.
    void attach(DeviceRegistry& devices);

    uint8_t read(uint16_t port) override;
    void write(uint16_t port, uint8_t value) override;
    // A 16-bit write to 3X4 sets and executes a 16-bit register in one access.
    void write16(uint16_t port, uint16_t value) override;
    // The DRAM data port (3X7), as read() and write() take it.
    uint8_t read_dram(VirtualTime now);
    void write_dram(VirtualTime now, uint8_t value);

    // Renders up to now and hands over every frame made since the last call, one block per run
    // of frames at one voice count, oldest first.
    std::vector<SoundBlock> collect();
    // Frames thrown away because nobody collected them (the buffer keeps about 100 seconds).
    uint64_t frames_dropped() const;

    uint32_t active_voices() const;

    // A test knob: called with every port write the card takes (a 16-bit write to 3X4 once,
    // with its whole value), before the card acts on it; an empty function stops watching.
    using WriteWatch = std::function<void(uint16_t port, uint16_t value)>;
    void watch_writes(WriteWatch watch);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
