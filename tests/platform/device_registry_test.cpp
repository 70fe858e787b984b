/*
 * Checks how DeviceRegistry leads a port number to a device along two paths: the ordinary IoBus,
 * and a FastPort whose routines are called directly with the device and a virtual time. The
 * devices here log what reaches them, so a test tells the paths apart by which list grew. A port
 * added again replaces its earlier entry, so the tests look ports up after the adding is done.
 * Refusals, for a system port or a full table, come as std::logic_error. The last test drives
 * PacedDac objects through the registry's timer periods and compares the samples they collected.
 */
#include "platform/device_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tests/support/dac_blocks.h"

namespace {

// Records what reaches it, and how: through the bus or on the fast path with a time.
struct RecordingDevice : PortDevice {
    std::vector<uint16_t> bus_reads;
    std::vector<uint16_t> bus_writes;
    std::vector<VirtualTime> fast_times;
    // Both read paths return this value, but write_fast alone changes it; a write through the bus
    // logs the port and drops the value.
    uint8_t answer = 0;

    uint8_t read(uint16_t port) override {
        bus_reads.push_back(port);
        return answer;
    }
    void write(uint16_t port, uint8_t) override { bus_writes.push_back(port); }
    uint8_t read_fast(VirtualTime now) {
        fast_times.push_back(now);
        return answer;
    }
    // Reads and writes share one list of times, so the list also shows their order.
    void write_fast(VirtualTime now, uint8_t value) {
        fast_times.push_back(now);
        answer = value;
    }

    // The FastPort refers back to this object, so the device must live as long as the port is in
    // use.
    FastPort fast(uint16_t port) {
        return FastPort::of<RecordingDevice, &RecordingDevice::read_fast,
                            &RecordingDevice::write_fast>(*this, port);
    }
};

// `bus` stands first because members are built in order of declaration and `devices` needs it.
struct DeviceRegistryTest : ::testing::Test {
    IoBus bus;
    DeviceRegistry devices{bus};
};

TEST_F(DeviceRegistryTest, AFastPortIsFoundByNumberAndCallsItsDevice) {
    RecordingDevice card;
    // Claiming puts the port on the bus; the fast path is a separate entry. Tests that never touch
    // the bus skip the claim.
    devices.claim_ports(0x22C, 1, card);
    devices.add_fast_port(card.fast(0x22C));
    EXPECT_EQ(devices.fast_port(0x22A), nullptr);
    const FastPort* fast = devices.fast_port(0x22C);
    ASSERT_NE(fast, nullptr);
    // The caller passes the stored device back in. This write at 1234 leaves 0x5A in the card,
    // which the fast read at 1240 and the later bus read both return.
    fast->write(fast->device, 1234, 0x5A);
    EXPECT_EQ(fast->read(fast->device, 1240), 0x5A);
    EXPECT_EQ(card.fast_times, (std::vector<VirtualTime>{1234, 1240}));
    EXPECT_EQ(bus.read(0x22C), 0x5A) << "the bus still reaches the port";
    // One entry: the fast read did not pass through the bus.
    EXPECT_EQ(card.bus_reads, (std::vector<uint16_t>{0x22C}));
}

// A card whose command port reads as a busy flag it keeps in itself.
struct BusyFlagDevice : PortDevice {
    // The flag lives in the device and is read in place, so a change made by write_fast shows
    // without a call into the device.
    BusyStatus status{.busy_until = 0, .busy = 0x80, .ready = 0x00};
    std::vector<uint8_t> written;

    // 0x55 is neither the busy nor the ready value, so an answer taken from here instead of the
    // flag would show.
    uint8_t read(uint16_t) override { return 0x55; }
    void write(uint16_t, uint8_t) override {}
    void write_fast(VirtualTime now, uint8_t value) {
        written.push_back(value);
        status.busy_until = now + 10;
    }
};

TEST_F(DeviceRegistryTest, AStatusPortReadsItsFlagInPlaceUntilAnotherDeviceTakesThePort) {
    BusyFlagDevice card;
    RecordingDevice other;
    devices.add_fast_port(other.fast(0x344));
    // This form of FastPort takes a write routine and a status flag in place of a read routine.
    devices.add_fast_port(
        FastPort::of<BusyFlagDevice, &BusyFlagDevice::write_fast>(card, 0x22C, card.status));
    EXPECT_EQ(devices.status_port(0x344), nullptr) << "a port with a read routine";
    const FastPort* fast = devices.fast_port(0x22C);
    ASSERT_NE(fast, nullptr);
    fast->write(fast->device, 100, 0x10);
    const auto* status = devices.status_port(0x22C);
    ASSERT_NE(status, nullptr);
    const struct {
        VirtualTime now;
        uint8_t read;
    } reads[] = {{100, 0x80}, {109, 0x80}, {110, 0x00}, {500, 0x00}};
    // The write at 100 sets busy_until to 110. At 109 the port is still busy, at 110 it is ready:
    // the end time itself is no longer busy.
    for (const auto& r : reads) EXPECT_EQ(status->at(r.now), r.read) << r.now;
    EXPECT_EQ(card.written, (std::vector<uint8_t>{0x10}));
    devices.add_fast_port(other.fast(0x22C));
    EXPECT_EQ(devices.status_port(0x22C), nullptr) << "the new device's port has no flag";
}

TEST_F(DeviceRegistryTest, APortAddedAgainGoesToItsNewDevice) {
    RecordingDevice first;
    RecordingDevice second;
    devices.add_fast_port(first.fast(0x22C));
    devices.add_fast_port(second.fast(0x22C));
    const FastPort* fast = devices.fast_port(0x22C);
    ASSERT_NE(fast, nullptr);
    fast->read(fast->device, 7);
    EXPECT_TRUE(first.fast_times.empty());
    EXPECT_EQ(second.fast_times, (std::vector<VirtualTime>{7}));
    // The same port twice took one place: another port still fits.
    RecordingDevice third;
    EXPECT_NO_THROW(devices.add_fast_port(third.fast(0x344)));
}

TEST_F(DeviceRegistryTest, RefusesSystemBoardPortsAndAFullFastPath) {
    RecordingDevice card;
    // The timer (0x40-0x43), the interrupt controller (0x20) and anything below 0x100 are
    // the machine's own; 0x100 is the first port a card may have.
    for (uint16_t port :
         {uint16_t(0x20), uint16_t(0x40), uint16_t(0x43), uint16_t(0x61), uint16_t(0xFF)})
        EXPECT_THROW(devices.add_fast_port(card.fast(port)), std::logic_error) << port;
    for (size_t i = 0; i < DeviceRegistry::FAST_PORT_LIMIT; ++i)
        devices.add_fast_port(card.fast(uint16_t(0x100 + i)));
    // 0x3FF is a port a card may have, so the refusal comes from the full table and not from the
    // number.
    EXPECT_THROW(devices.add_fast_port(card.fast(0x3FF)), std::logic_error);
    // The refused addition leaves the earlier entries in place.
    EXPECT_NE(devices.fast_port(0x100), nullptr);
}

TEST_F(DeviceRegistryTest, EveryPacedDacIsSampledAtEachPeriodWithTheValueItHolds) {
    PacedDac first;
    PacedDac second;
    devices.sample_at_every_timer_period(first);
    devices.sample_at_every_timer_period(second);
    first.hold(0x10);
    devices.timer_period_raised(100);
    second.hold(0xF0);
    devices.timer_period_raised(220);
    devices.timer_period_raised(340);
    EXPECT_EQ(dac_values(first.collect()), (std::vector<uint8_t>{0x10, 0x10, 0x10}));
    const std::vector<SoundBlock> out = second.collect();
    // `second` held nothing yet at time 100, so its first sample is 0x80; 0xF0 counts from the
    // period at 220.
    EXPECT_EQ(dac_values(out), (std::vector<uint8_t>{0x80, 0xF0, 0xF0}));
    // A run gives its start, the distance between samples and their number: one sample at 100,
    // then two from 220, 120 apart (220 and 340).
    EXPECT_EQ(dac_runs(out), (std::vector<DacRun>{{100, 0, 1}, {220, 120, 2}}));
    PacedDac third;
    // The count starts at 2 for the two DACs registered above.
    for (size_t i = 2; i < DeviceRegistry::PACED_DAC_LIMIT; ++i)
        devices.sample_at_every_timer_period(third);
    EXPECT_THROW(devices.sample_at_every_timer_period(third), std::logic_error);
}

}  // namespace
