// 8253/8254 programmable interval timer, channel 0 (the system timer, IRQ 0).
//
// Ports:
//   0x40  channel 0 data: the divisor, low then high byte after command 0x36; reads give the
//         count (latched or live) low then high byte
//   0x41, 0x42  channels 1 and 2: not modelled, writes ignored, reads 0xFF
//   0x43  mode/command: bits 7-6 channel, 5-4 access (0 latch, 1 low, 2 high, 3 low then
//         high), 3-1 mode, 0 BCD (ignored: counting is binary)
//
// A command for channel 0 stops it until the divisor is complete; the channel then counts
// from the moment the last divisor byte is written and raises IRQ 0 once every `divisor`
// input clocks (1,193,182 Hz / divisor; divisor 0 means 65,536). At power-on it runs with
// 65,536 from time 0, as the BIOS leaves it.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/clock.h"
#include "platform/port_device.h"

class Pit : public PortDevice {
  public:
    static constexpr uint16_t FIRST_PORT = 0x40;
    static constexpr uint16_t PORT_COUNT = 4;
    static constexpr VirtualTime NEVER = std::numeric_limits<VirtualTime>::max();

    explicit Pit(const Clock& clock);

    // The time of the next raised period, NEVER while the channel waits for its divisor.
    VirtualTime next_period() const { return next_period_; }
    // The machine has raised the period at next_period(); move on to the one after.
    void period_raised() { next_period_ += period_; }

    uint8_t read(uint16_t port) override;
    void write(uint16_t port, uint8_t value) override;

  private:
    enum class Access : uint8_t { Latch, Low, High, LowHigh };

    void start(uint32_t divisor);
    uint16_t current_count() const;

    const Clock& clock_;
    uint32_t divisor_ = 0x10000;
    VirtualTime period_ = 0;
    VirtualTime started_ = 0;
    VirtualTime next_period_ = NEVER;

    Access access_ = Access::LowHigh;
    uint8_t pending_low_ = 0;
    bool low_written_ = false;  // low byte of a LowHigh divisor in, high byte awaited
    bool high_read_next_ = false;
    bool latched_ = false;
    uint16_t latch_ = 0;
};
