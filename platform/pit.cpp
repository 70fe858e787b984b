/*
 * Turns port writes into a divisor and a time for the next timer period, and port reads into a
 * count. Nothing ticks: the count is worked out from the clock whenever it is asked for. A command
 * stops the channel, and start() sets it going again once the divisor is complete.
 */
#include "platform/pit.h"

#include "platform/virtual_time.h"

namespace {
constexpr uint16_t CHANNEL0_PORT = Pit::FIRST_PORT;
constexpr uint16_t COMMAND_PORT = Pit::FIRST_PORT + 3;
}  // namespace

Pit::Pit(const Clock& clock) : clock_(clock) {
    start(0x10000);
}

void Pit::start(uint32_t divisor) {
    divisor_ = divisor == 0 ? 0x10000 : divisor;
    period_ = VirtualTime(divisor_) * PIT_CLOCK_UNITS;
    started_ = clock_.now();
    next_period_ = started_ + period_;
}

uint16_t Pit::current_count() const {
    if (next_period_ == NEVER) return uint16_t(divisor_);
    VirtualTime clocks = (clock_.now() - started_) / PIT_CLOCK_UNITS;
    // Counts down from the divisor to 1 and wraps: divisor 4 gives 4, 3, 2, 1, 4. A divisor of
    // 65,536 reads as 0 at the start of a period.
    return uint16_t(divisor_ - uint32_t(clocks % divisor_));
}

uint8_t Pit::read(uint16_t port) {
    if (port != CHANNEL0_PORT) return 0xFF;
    uint16_t count = latched_ ? latch_ : current_count();
    if (access_ == Access::Low) return uint8_t(count);
    if (access_ == Access::High) return uint8_t(count >> 8);
    bool high = high_read_next_;
    high_read_next_ = !high_read_next_;
    // With low-then-high access the latch holds until the high byte is read, so both bytes come
    // from one count.
    if (high) latched_ = false;
    return high ? uint8_t(count >> 8) : uint8_t(count);
}

void Pit::write(uint16_t port, uint8_t value) {
    if (port == COMMAND_PORT) {
        if ((value >> 6) != 0) return;  // only channel 0 is modelled
        auto access = Access((value >> 4) & 3);
        if (access == Access::Latch) {
            // A second latch command before the first is read out keeps the earlier count.
            if (!latched_) {
                latched_ = true;
                latch_ = current_count();
                high_read_next_ = false;
            }
            return;
        }
        access_ = access;
        low_written_ = false;
        high_read_next_ = false;
        latched_ = false;
        next_period_ = NEVER;
        return;
    }
    if (port != CHANNEL0_PORT) return;
    switch (access_) {
        case Access::Low:
            start(value);
            break;
        case Access::High:
            start(uint32_t(value) << 8);
            break;
        case Access::LowHigh:
            if (!low_written_) {
                pending_low_ = value;
                low_written_ = true;
            } else {
                low_written_ = false;
                // Only the second byte starts the channel: 0xA9 then 0x04 gives 0x04A9, 1,193
                // clocks.
                start(pending_low_ | uint32_t(value) << 8);
            }
            break;
        case Access::Latch:
            break;
    }
}
