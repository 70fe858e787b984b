// The GF1's port map, register numbers and bit fields. Private to the GF1 device.
// Where a fact rests on a public source, it is named in brackets: the emulators DOSBox Staging,
// DOSBox-X, DOSBox, 86Box and MAME, and LPC-GUS, a gate-level reconstruction of the chip.
#pragma once

#include <array>
#include <cstdint>

namespace gf1 {

// --- Ports, as offsets from the base port 2X0.
constexpr uint16_t PORT_MIX_CONTROL = 0x000;      // 2X0: write-only; reads hit nothing (0xFF)
constexpr uint16_t PORT_IRQ_STATUS = 0x006;       // 2X6: read-only
constexpr uint16_t PORT_IRQ_DMA_LATCH = 0x00B;    // 2XB: write-only
constexpr uint16_t PORT_VOICE_SELECT = 0x102;     // 3X2: bits 4-0
constexpr uint16_t PORT_REGISTER_SELECT = 0x103;  // 3X3
constexpr uint16_t PORT_DATA_LOW = 0x104;         // 3X4: latches; a 16-bit write executes
constexpr uint16_t PORT_DATA_HIGH = 0x105;        // 3X5: any write executes
constexpr uint16_t PORT_DRAM = 0x107;             // 3X7: the byte at the DRAM I/O address

constexpr std::array<uint16_t, 8> PORT_OFFSETS = {
    PORT_MIX_CONTROL,     PORT_IRQ_STATUS, PORT_IRQ_DMA_LATCH, PORT_VOICE_SELECT,
    PORT_REGISTER_SELECT, PORT_DATA_LOW,   PORT_DATA_HIGH,     PORT_DRAM,
};

// --- Voice registers: written at index n, read at READ_VOICE + n.
constexpr uint8_t VOICE_CONTROL = 0x00;  // 8-bit
constexpr uint8_t FREQUENCY = 0x01;      // 16-bit, bits 15-1
constexpr uint8_t START_HIGH = 0x02;     // 16-bit, address bits 19-7
constexpr uint8_t START_LOW = 0x03;      // 16-bit, address bits 6-0 and a 4-bit fraction
constexpr uint8_t END_HIGH = 0x04;
constexpr uint8_t END_LOW = 0x05;
constexpr uint8_t RAMP_RATE = 0x06;      // 8-bit
constexpr uint8_t RAMP_START = 0x07;     // 8-bit
constexpr uint8_t RAMP_END = 0x08;       // 8-bit
constexpr uint8_t VOLUME = 0x09;         // 16-bit, bits 15-4
constexpr uint8_t POSITION_HIGH = 0x0A;  // 16-bit, address bits 19-7
constexpr uint8_t POSITION_LOW = 0x0B;   // 16-bit, address bits 6-0 and a 9-bit fraction
constexpr uint8_t PAN = 0x0C;            // 8-bit, bits 3-0
constexpr uint8_t RAMP_CONTROL = 0x0D;   // 8-bit
constexpr uint8_t ACTIVE_VOICES = 0x0E;  // 8-bit, global in effect
constexpr uint8_t IRQ_SOURCE = 0x0F;     // read only, as 0x8F
constexpr uint8_t VOICE_REGISTERS = 0x10;
constexpr uint8_t READ_VOICE = 0x80;

// --- Global registers.
constexpr uint8_t DMA_CONTROL = 0x41;       // 8-bit
constexpr uint8_t DMA_ADDRESS = 0x42;       // 16-bit
constexpr uint8_t DRAM_ADDRESS_LOW = 0x43;  // 16-bit, DRAM I/O address bits 15-0
// DRAM I/O address bits 19-16 sit in the low nibble of 0x44 [LPC-GUS, DOSBox Staging, 86Box].
constexpr uint8_t DRAM_ADDRESS_HIGH = 0x44;   // 8-bit
constexpr uint8_t TIMER_CONTROL = 0x45;       // 8-bit
constexpr uint8_t TIMER1_COUNT = 0x46;        // 8-bit
constexpr uint8_t TIMER2_COUNT = 0x47;        // 8-bit
constexpr uint8_t SAMPLING_FREQUENCY = 0x48;  // 8-bit
constexpr uint8_t SAMPLING_CONTROL = 0x49;    // 8-bit
constexpr uint8_t RESET = 0x4C;               // 8-bit

// Registers written and read as one 16-bit value at 3X4; the rest take the high byte (3X5).
constexpr bool is_16_bit(uint8_t reg) {
    switch (reg & 0x7F) {
        case FREQUENCY:
        case START_HIGH:
        case START_LOW:
        case END_HIGH:
        case END_LOW:
        case VOLUME:
        case POSITION_HIGH:
        case POSITION_LOW:
        case DMA_ADDRESS:
        case DRAM_ADDRESS_LOW:
            return true;
        default:
            return false;
    }
}

// --- Voice control bits. Either of bits 0 and 1 holds the voice still [DOSBox Staging,
// DOSBox, 86Box, LPC-GUS].
constexpr uint8_t CONTROL_STOPPED = 0x01;  // read: set by the chip at a one-shot end
constexpr uint8_t CONTROL_STOP = 0x02;
constexpr uint8_t CONTROL_LOOP = 0x08;
constexpr uint8_t CONTROL_IRQ_PENDING = 0x80;
constexpr uint8_t CONTROL_HALTED = CONTROL_STOPPED | CONTROL_STOP;

// --- Ramp control: after a reset every ramp is stopped.
constexpr uint8_t RAMP_STOPPED = 0x01;

// --- Reset register bits.
constexpr uint8_t RESET_RUN = 0x01;
constexpr uint8_t RESET_DAC = 0x02;
constexpr uint8_t RESET_IRQ = 0x04;
constexpr uint8_t RESET_BITS = 0x07;

// --- Pending-interrupt bit of the DMA and sampling control registers, never set here.
constexpr uint8_t CONTROL_REGISTER_PENDING = 0x40;
constexpr uint8_t IRQ_SOURCE_NONE = 0xE0;  // 0x8F with nothing pending

// --- Addresses: a voice position is 20 integer bits and 9 fraction bits, 29 bits that
// wrap. The high register holds position bits 28-16, the low register bits 15-0, so the pair
// read as one 32-bit value is the position itself.
constexpr uint32_t FRACTION_BITS = 9;
constexpr uint32_t POSITION_MASK = (1u << 29) - 1;
constexpr uint16_t ADDRESS_HIGH_MASK = 0x1FFF;
// Start and end addresses keep a 4-bit fraction [LPC-GUS, DOSBox-X].
constexpr uint16_t LOOP_LOW_MASK = 0xFFE0;
constexpr uint32_t DRAM_SIZE = 1u << 20;
constexpr uint32_t DRAM_MASK = DRAM_SIZE - 1;

// --- Active voices: 0xC0 | (voices - 1), 14..32 voices, read back with bits 7-5 set.
constexpr uint32_t MIN_VOICES = 14;
constexpr uint32_t MAX_VOICES = 32;
constexpr uint8_t ACTIVE_VOICES_READ_BITS = 0xE0;

// --- Pan [LPC-GUS]: attenuation in 12-bit volume units, offset[p] on the left and
// offset[15 - p] on the right; the last entry mutes.
constexpr uint16_t PAN_MUTE = 0xFFFF;
constexpr std::array<uint16_t, 16> PAN_OFFSET = {
    0, 32, 64, 96, 128, 144, 192, 224, 256, 336, 400, 480, 608, 736, 1024, PAN_MUTE,
};

}  // namespace gf1
