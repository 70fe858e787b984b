/*
 * Finds a sound card from the environment settings or by probing ports, and records its type and
 * ports in the sound state. The environment scan and the two probes leave device_type alone when
 * they find nothing, so a caller can try them in turn. The UltraSound probe works on local port
 * numbers and fills the state's port words only on success, while the Sound Blaster probe moves
 * sb_base_port itself, because the reset test reads it from there. Sizing the UltraSound's memory
 * needs its port words set first.
 */
#include "sound/core/detection.h"

#include <algorithm>
#include <string_view>

#include "sound/hardware/gus_card.h"
#include "sound/hardware/messages.h"

constexpr int ENVIRONMENT_SCAN_BYTES = 256;
constexpr uint16_t PSP_ENVIRONMENT = 0x2C;

void set_gus_ports(SoundState& state, uint16_t base_port) {
    state.gus_base_port = base_port;
    state.gus_irq_status_port = uint16_t(base_port + 0x006);
    state.gus_voice_select_port = uint16_t(base_port + 0x102);
    state.gus_register_select_port = uint16_t(base_port + 0x103);
    state.gus_data_low_port = uint16_t(base_port + 0x104);
    state.gus_data_high_port = uint16_t(base_port + 0x105);
    state.gus_dram_port = uint16_t(base_port + 0x107);
}

// The third hexadecimal digit of the port that follows `pattern`, or 0 where none does.
// Positions near the end compare bytes beyond the copied part, up to byte 265.
static uint8_t find_port_digit(const SoundState& state, std::string_view pattern) {
    const auto& buffer = state.loader.header_buffer;
    for (size_t i = 0; i < ENVIRONMENT_SCAN_BYTES; ++i) {
        if (!std::equal(pattern.begin(), pattern.end(), buffer.begin() + i)) continue;
        uint8_t digit = buffer[i + pattern.size()];
        // A match followed by anything but 1 to 8 does not end the search, so a later setting can
        // still supply the digit.
        if (digit >= '1' && digit <= '8') return uint8_t(digit - '0');
    }
    return 0;
}

void scan_environment(SoundContext& sound, uint16_t mode) {
    SoundState& s = sound.state;
    const uint16_t environment = sound.pc.peek16(sound.pc.psp_segment(), PSP_ENVIRONMENT);
    size_t copied = 0;
    for (uint16_t i = 0; i < ENVIRONMENT_SCAN_BYTES; ++i) {
        uint8_t ch = sound.pc.peek8(environment, i);
        // With spaces dropped, "ULTRASND = 240" matches the same pattern as "ULTRASND=240"; the
        // zero bytes that end each setting are copied too.
        if (ch != ' ') s.loader.header_buffer[copied++] = ch;
    }
    for (size_t i = 0; i < ENVIRONMENT_SCAN_BYTES; ++i) {
        uint8_t& ch = s.loader.header_buffer[i];
        if (ch >= 'a' && ch <= 'z') ch = uint8_t(ch - 'a' + 'A');
    }

    if (mode != INIT_NO_GUS) {
        if (uint8_t d = find_port_digit(s, "ULTRASND=2")) {
            // For ULTRASND=240 the digit is 4: the port becomes 0x200 + 0x40 = 0x240, while the
            // message gets decimal 200 + 40 = 240, which has the same digits.
            set_gus_ports(s, uint16_t(0x200 + 0x10 * d));
            print_port_message(sound, MSG_GUS_ENV, uint16_t(200 + 10 * d), mode);
            s.device_type = DEVICE_GUS;
            // Leaving here lets an UltraSound setting win over a Sound Blaster one when both are
            // present.
            return;
        }
    }
    if (mode != INIT_NO_SB) {
        if (uint8_t d = find_port_digit(s, "BLASTER=A2")) {
            s.sb_base_port = uint16_t(0x200 + 0x10 * d);
            print_port_message(sound, MSG_SB_ENV, uint16_t(200 + 10 * d), mode);
            s.device_type = DEVICE_SB;
            return;
        }
    }
}

void probe_gus(SoundContext& sound, uint16_t mode) {
    Pc& pc = sound.pc;
    uint16_t number = 200;
    // The number advances by decimal 10 while the port advances by 0x10, so their digits stay
    // alike: port 0x240 goes with number 240.
    for (uint16_t port = 0x200; port <= 0x290; port = uint16_t(port + 0x10), number += 10) {
        const uint16_t select = uint16_t(port + 0x103);
        const uint16_t data_high = uint16_t(port + 0x105);
        const uint16_t dram = uint16_t(port + 0x107);
        pc.out(select, GUS_RESET);
        pc.out(data_high, 0);  // hold the card in reset
        gus_delay(sound);
        gus_delay(sound);
        pc.out(select, GUS_RESET);
        pc.out(data_high, 1);  // let it run
        // Only the high byte of the address's low word is written; write and read-back share it.
        pc.out(select, GUS_DRAM_ADDRESS_LOW);
        pc.out(data_high, 0);
        pc.out(select, GUS_DRAM_ADDRESS_HIGH);
        pc.out(data_high, 0);
        pc.out(dram, 0x21);
        for (int i = 0; i < 6; ++i) gus_delay(sound);
        if (pc.in(dram) == 0x21) {
            set_gus_ports(sound.state, port);
            sound.state.device_type = DEVICE_GUS;
            print_port_message(sound, MSG_GUS_FOUND, number, mode);
            return;
        }
    }
}

uint16_t dsp_reset_probe(SoundContext& sound) {
    const uint16_t reset = uint16_t(sound.state.sb_base_port + 6);
    const uint16_t read_data = uint16_t(sound.state.sb_base_port + 0x0A);
    sound.pc.out(reset, 1);
    for (int i = 0; i < 4; ++i) sound.pc.in(reset);  // the reset pulse must last a moment
    sound.pc.out(reset, 0);
    // The DSP needs time to answer after the reset; the limit of 999 reads makes an absent card
    // yield 0 instead of hanging the program.
    for (int i = 0; i < 999; ++i)
        if (sound.pc.in(read_data) == 0xAA) return 1;
    return 0;
}

void probe_sb(SoundContext& sound, uint16_t mode) {
    SoundState& s = sound.state;
    s.sb_base_port = 0x210;
    uint16_t number = 210;
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (dsp_reset_probe(sound) == 1) {
            s.device_type = DEVICE_SB;
            if (mode != INIT_QUIET) print_port_message(sound, MSG_SB_FOUND, number, mode);
            return;
        }
        s.sb_base_port = uint16_t(s.sb_base_port + 0x10);
        number = uint16_t(number + 10);
    }
}

void measure_gus_memory(SoundContext& sound) {
    SoundState& s = sound.state;
    for (uint32_t bank = 0; bank < 0x100000; bank += 0x40000) {
        // Bank 0x40000 splits into high part 4 and low word 0, so the test touches just the first
        // byte of each 256 KB bank.
        gus_write8(sound, GUS_DRAM_ADDRESS_HIGH, uint8_t(bank >> 16));
        gus_write16(sound, GUS_DRAM_ADDRESS_LOW, uint16_t(bank));
        sound.pc.out(s.gus_dram_port, 0x52);
        for (int i = 0; i < 6; ++i) gus_delay(sound);
        if (sound.pc.in(s.gus_dram_port) != 0x52) {
            // A bank at 0x80000 that does not answer gives 0x7FFFF: the top is the last usable
            // address, not a size.
            s.gus_memory_top = bank - 1;  // 0xFFFFFFFF when not even the first bank answers
            return;
        }
    }
    s.gus_memory_top = 0xFFFFF;
}
