// The Sound Blaster DSP as a 2.0-class card has it: reset, write status, direct 8-bit output
// and the speaker switch. No DMA and no FM.
//
// Port map (base 2x0h):
//   base + 0x06  W  reset: 1 holds the DSP in reset, 0 releases it; 0xAA is ready 20 us later
//   base + 0x0A  R  read data: the next queued byte, or the last one again when none is queued
//   base + 0x0C  W  command / data
//   base + 0x0C  R  write status: bit 7 set while busy (about 1 us after every write, and while
//                   a reset is in progress)
//   base + 0x0E  R  read status: bit 7 set while a byte is queued at base + 0x0A
//
// The DAC is a held value (paced_dac.h) that the machine samples at every timer period it
// raises, so the output is one unsigned 8-bit sample per period, stamped with virtual time;
// while the speaker is off (after power-on and after every reset) the samples are 0x80,
// silence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/busy_status.h"
#include "platform/clock.h"
#include "platform/device_registry.h"
#include "platform/paced_dac.h"
#include "platform/port_device.h"

class SoundBlaster final : public PortDevice {
  public:
    static constexpr uint16_t RESET = 0x06;
    static constexpr uint16_t READ_DATA = 0x0A;
    static constexpr uint16_t WRITE = 0x0C;
    static constexpr uint16_t READ_STATUS = 0x0E;
    // Ports the card answers, as offsets from its base.
    static constexpr uint16_t PORT_OFFSETS[] = {RESET, READ_DATA, WRITE, READ_STATUS};

    static constexpr VirtualTime RESET_UNITS = TIME_UNITS_PER_SECOND / 50'000;          // 20 us
    static constexpr VirtualTime WRITE_BUSY_UNITS = TIME_UNITS_PER_SECOND / 1'000'000;  // 1 us
    static constexpr uint8_t SILENCE = PacedDac::SILENCE;
    static constexpr uint8_t DIRECT_OUTPUT = 0x10;  // command: the next byte goes to the DAC
    static constexpr size_t READ_QUEUE_LIMIT = 16;

    SoundBlaster(const Clock& clock, uint16_t base_port);
    // Not copied: it keeps pointers into its own sample buffer.
    SoundBlaster(const SoundBlaster&) = delete;
    SoundBlaster& operator=(const SoundBlaster&) = delete;

    uint16_t base_port() const { return base_; }

    // Claims the card's ports, puts the command port on the fast path and has the DAC sampled
    // at every timer period.
    void attach(DeviceRegistry& devices);

    // What the machine does at every raised timer period: appends the value at the output.
    void sample(VirtualTime when) { output_.sample(when); }
    // Hands over everything sampled so far (paced_dac.h).
    std::vector<SoundBlock> collect() { return output_.collect(); }

    bool speaker_on() const { return speaker_on_; }
    uint8_t dac_value() const { return dac_; }

    // A test knob: a DSP whose write status never leaves busy.
    void set_always_busy(bool busy) {
        always_busy_ = busy;
        update_running();
    }

    // The mixer reads the write status and sends a command and a data byte at every interrupt.
    // The write status is kept as data the machine reads in place (busy_status.h); the command
    // port's write is inline and on the machine's fast path, which hands it the time it already
    // holds. Everything else (the other ports, a byte for a DSP that is not running) goes the
    // long way.
    void write_command_port(VirtualTime now, uint8_t value) {
        if (!running_) return write_the_long_way(write_port_, value);
        write_status_.busy_until = now + WRITE_BUSY_UNITS;
        take_command_or_data(value);
    }
    uint8_t read(uint16_t port) override {
        if (port != write_port_) return read_the_long_way(port);
        return write_status_.at(clock_.now());
    }
    void write(uint16_t port, uint8_t value) override {
        if (port != write_port_) return write_the_long_way(port, value);
        write_command_port(clock_.now(), value);
    }

  private:
    uint8_t read_the_long_way(uint16_t port);
    void write_the_long_way(uint16_t port, uint8_t value);
    void write_reset(uint8_t value);
    void write_command_or_data(uint8_t value);
    // After every change of the reset state or the busy knob, and every byte taken the long way.
    void update_running();
    // Checked at every access the long way; the rare completion is out of line.
    void finish_reset_if_due() {
        if (reset_pending_ && clock_.now() >= reset_done_at_) finish_reset();
    }
    [[gnu::noinline]] void finish_reset();

    // A byte at the command port of a running DSP: a command, or an argument of the last one.
    void take_command_or_data(uint8_t value) {
        if (arguments_wanted_ == 0) {
            command_ = value;
            arguments_wanted_ = ARGUMENT_COUNTS[value];
            arguments_taken_ = 0;
            if (arguments_wanted_ == 0) run_command();
            return;
        }
        // Direct output, the byte the mixer sends at every interrupt, has one argument: this
        // byte, carried out here.
        if (command_ == DIRECT_OUTPUT) {
            arguments_wanted_ = 0;
            dac_ = value;
            if (speaker_on_) output_.hold(value);
            return;
        }
        arguments_[arguments_taken_++] = value;
        if (arguments_taken_ != arguments_wanted_) return;
        arguments_wanted_ = 0;
        run_command();
    }
    // Every other command.
    void run_command();
    void queue_read(uint8_t value);
    // The argument bytes that follow each command byte.
    static const std::array<uint8_t, 256> ARGUMENT_COUNTS;

    void switch_speaker(bool on) {
        speaker_on_ = on;
        output_.hold(on ? dac_ : SILENCE);
    }

    const Clock& clock_;
    uint16_t base_;
    uint16_t write_port_;

    // Reset: held while bit 0 of the reset port is 1; 0xAA is queued at `reset_done_at_`.
    bool held_in_reset_ = false;
    bool reset_pending_ = false;
    VirtualTime reset_done_at_ = 0;
    // Neither held in reset nor finishing one nor made always busy: then the write status is
    // only the busy time after a write, and a byte at the command port is always taken in.
    bool running_ = true;

    // Command parser: the command byte being collected and its argument bytes.
    uint8_t command_ = 0;
    int arguments_wanted_ = 0;
    uint8_t arguments_[2] = {};
    int arguments_taken_ = 0;
    uint8_t test_register_ = 0;

    std::deque<uint8_t> read_queue_;
    uint8_t last_read_ = 0;
    // The write status as read: busy until the end of the last byte's busy time while running;
    // busy for good while held in reset or made always busy; and while a reset finishes, busy
    // until both it and the last byte's time are over (the reset itself finishes at the next
    // access the long way, the first one that can tell). The last byte's time is kept in the
    // status while running, in `busy_until_` while not.
    BusyStatus write_status_;
    VirtualTime busy_until_ = 0;
    bool always_busy_ = false;

    bool speaker_on_ = false;
    uint8_t dac_ = SILENCE;
    // What the card puts out: the DAC's value while the speaker is on, silence while it is off.
    PacedDac output_;
};
