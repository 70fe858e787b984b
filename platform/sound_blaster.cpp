#include "platform/sound_blaster.h"

#include <algorithm>

namespace {

// DSP commands this card knows (Creative's Sound Blaster Series Hardware Programming Guide).
constexpr uint8_t DIRECT_INPUT = 0x20;
constexpr uint8_t SPEAKER_ON = 0xD1;
constexpr uint8_t SPEAKER_OFF = 0xD3;
constexpr uint8_t SPEAKER_STATUS = 0xD8;
constexpr uint8_t INVERT = 0xE0;
constexpr uint8_t VERSION = 0xE1;
constexpr uint8_t WRITE_TEST = 0xE4;
constexpr uint8_t READ_TEST = 0xE8;
constexpr uint8_t READY_BYTE = 0xAA;
constexpr uint8_t VERSION_MAJOR = 2;
constexpr uint8_t VERSION_MINOR = 1;

// Argument bytes that follow a command. Commands this card does not carry out (DMA transfers,
// time constant, silence blocks) still take their arguments, so that those bytes are not read
// as commands; every other unknown byte is a command without arguments and does nothing.
constexpr int argument_count(uint8_t command) {
    switch (command) {
        case SoundBlaster::DIRECT_OUTPUT:
        case 0x40:  // time constant
        case INVERT:
        case WRITE_TEST:
            return 1;
        case 0x14:
        case 0x16:
        case 0x17:  // 8-, 2- and 2-bit ADPCM DMA output
        case 0x24:  // 8-bit DMA input
        case 0x48:  // block size
        case 0x74:
        case 0x75:
        case 0x76:
        case 0x77:  // 4- and 2.6-bit ADPCM DMA output
        case 0x80:  // silence block
            return 2;
        default:
            return 0;
    }
}

}  // namespace

// The same as a table: every byte the program sends as a command looks its count up.
const std::array<uint8_t, 256> SoundBlaster::ARGUMENT_COUNTS = [] {
    std::array<uint8_t, 256> counts{};
    for (int command = 0; command < 256; ++command)
        counts[size_t(command)] = uint8_t(argument_count(uint8_t(command)));
    return counts;
}();

SoundBlaster::SoundBlaster(const Clock& clock, uint16_t base_port)
    : clock_(clock), base_(base_port), write_port_(uint16_t(base_port + WRITE)) {}

void SoundBlaster::attach(DeviceRegistry& devices) {
    for (uint16_t offset : PORT_OFFSETS) devices.claim_ports(uint16_t(base_ + offset), 1, *this);
    devices.add_fast_port(FastPort::of<SoundBlaster, &SoundBlaster::write_command_port>(
        *this, write_port_, write_status_));
    devices.sample_at_every_timer_period(output_);
}

uint8_t SoundBlaster::read_the_long_way(uint16_t port) {
    finish_reset_if_due();
    switch (uint16_t(port - base_)) {
        case READ_DATA:
            if (!read_queue_.empty()) {
                last_read_ = read_queue_.front();
                read_queue_.pop_front();
            }
            return last_read_;
        case WRITE:
            return write_status_.at(clock_.now());
        case READ_STATUS:
            return read_queue_.empty() ? 0x7F : 0xFF;
        default:
            return 0xFF;
    }
}

void SoundBlaster::write_command_or_data(uint8_t value) {
    // A write while busy is still taken: this card never drops a byte.
    if (running_) {
        write_status_.busy_until = clock_.now() + WRITE_BUSY_UNITS;
    } else {
        busy_until_ = clock_.now() + WRITE_BUSY_UNITS;
        update_running();
    }
    if (held_in_reset_ || reset_pending_) return;
    take_command_or_data(value);
}

void SoundBlaster::update_running() {
    if (running_) busy_until_ = write_status_.busy_until;
    running_ = !(held_in_reset_ || reset_pending_ || always_busy_);
    if (running_) {
        write_status_.busy_until = busy_until_;
    } else if (held_in_reset_ || always_busy_) {
        write_status_.busy_until = BusyStatus::FOREVER;
    } else if (reset_pending_) {
        write_status_.busy_until = std::max(reset_done_at_, busy_until_);
    }
}

void SoundBlaster::write_the_long_way(uint16_t port, uint8_t value) {
    finish_reset_if_due();
    switch (uint16_t(port - base_)) {
        case RESET:
            write_reset(value);
            break;
        case WRITE:
            write_command_or_data(value);
            break;
        default:
            break;
    }
}

void SoundBlaster::write_reset(uint8_t value) {
    if (value & 1) {
        // A reset stops whatever the DSP was doing and switches the speaker off.
        held_in_reset_ = true;
        reset_pending_ = false;
        read_queue_.clear();
        last_read_ = 0;
        arguments_wanted_ = 0;
        arguments_taken_ = 0;
        dac_ = SILENCE;
        switch_speaker(false);
    } else if (held_in_reset_) {
        held_in_reset_ = false;
        reset_pending_ = true;
        reset_done_at_ = clock_.now() + RESET_UNITS;
    }
    update_running();
}

void SoundBlaster::finish_reset() {
    reset_pending_ = false;
    update_running();
    read_queue_.push_back(READY_BYTE);
}

void SoundBlaster::queue_read(uint8_t value) {
    // The DSP keeps only a few bytes for the program to read; more answers are lost.
    if (read_queue_.size() < READ_QUEUE_LIMIT) read_queue_.push_back(value);
}

void SoundBlaster::run_command() {
    switch (command_) {
        case DIRECT_INPUT:
            queue_read(SILENCE);  // nothing at the input
            break;
        case SPEAKER_ON:
            switch_speaker(true);
            break;
        case SPEAKER_OFF:
            switch_speaker(false);
            break;
        case SPEAKER_STATUS:
            queue_read(speaker_on_ ? 0xFF : 0x00);
            break;
        case INVERT:
            queue_read(uint8_t(~arguments_[0]));
            break;
        case VERSION:
            queue_read(VERSION_MAJOR);
            queue_read(VERSION_MINOR);
            break;
        case WRITE_TEST:
            test_register_ = arguments_[0];
            break;
        case READ_TEST:
            queue_read(test_register_);
            break;
        default:
            break;
    }
}
