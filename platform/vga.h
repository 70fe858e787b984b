// VGA: display memory, the DAC, input status 1 and the video BIOS mode set.
//
// Ports:
//   0x3C6  PEL mask: kept and read back, not applied to frames
//   0x3C7  write: DAC read index; read: 3 after a read index was set, 0 after a write index
//   0x3C8  DAC write index (read back as written, advancing with the data)
//   0x3C9  DAC data: red, green, blue, 6 bits each; the index moves on after blue, 255 -> 0
//   0x3DA  input status 1: bit 3 vertical retrace; bit 0 mirrors it (the display is off
//          during the retrace; horizontal blanking is not modelled)
// Memory: 0xA0000 graphics (mode 0x13: 320 x 200, one byte per pixel), 0xB8000 text.
//
// Timing: a 25.175 MHz dot clock, 800 dots per line, 449 lines per frame (70.086 Hz). The
// raster runs freely from power-on, line 0 at time 0; a mode set does not reset it. The
// vertical retrace covers lines 412 and 413 of every frame.
#pragma once

#include <cstdint>

#include "platform/frame.h"
#include "platform/pc.h"
#include "platform/port_device.h"
#include "platform/vga_palette.h"

class Vga : public PortDevice {
  public:
    static constexpr VirtualTime LINE_UNITS = 800 * VGA_DOT_UNITS;
    static constexpr VirtualTime FRAME_UNITS = 449 * LINE_UNITS;
    static constexpr VirtualTime RETRACE_START_UNITS = 412 * LINE_UNITS;
    static constexpr VirtualTime RETRACE_END_UNITS = 414 * LINE_UNITS;
    static constexpr uint8_t STATUS_RETRACE = 0x08;
    static constexpr uint8_t STATUS_DISPLAY_OFF = 0x01;
    static constexpr uint16_t PEL_MASK_PORT = 0x3C6;
    static constexpr uint16_t DAC_READ_INDEX_PORT = 0x3C7;
    static constexpr uint16_t DAC_WRITE_INDEX_PORT = 0x3C8;
    static constexpr uint16_t DAC_DATA_PORT = 0x3C9;
    static constexpr uint16_t INPUT_STATUS_PORT = 0x3DA;
    static constexpr uint16_t GRAPHICS_SEGMENT = 0xA000;
    static constexpr uint16_t TEXT_SEGMENT = 0xB800;
    // A blank text cell: a space in light grey on black.
    static constexpr uint16_t TEXT_BLANK = 0x0720;

    // Power-on: text mode 3 with a blank screen, as DOS starts a program.
    explicit Vga(Pc& memory) : memory_(memory) { set_mode(3); }

    // The next moment the retrace bit changes. Kept rather than worked out: the machine
    // compares it with the clock at every port access.
    VirtualTime next_edge() const { return next_edge_; }
    // Moves past next_edge(); returns true when a retrace begins there.
    bool cross_edge();
    bool in_retrace() const { return in_retrace_; }
    // Retraces begun since power-on; the one in progress or just past is number retraces() - 1.
    uint64_t retraces() const { return retraces_; }
    uint8_t input_status() const { return in_retrace_ ? STATUS_RETRACE | STATUS_DISPLAY_OFF : 0; }

    // Int 10h function 00h. Bit 7 of the mode keeps display memory as it is.
    void set_mode(uint8_t mode);
    uint8_t mode() const { return mode_; }
    const DacPalette& dac() const { return dac_; }
    // The CRT controller's cursor location (registers 0Eh and 0Fh), a cell number, which the
    // BIOS teletype keeps where it writes next.
    void set_cursor(uint16_t cell) { cursor_ = cell; }
    void capture(Frame& frame) const;

    uint8_t read(uint16_t port) override;
    void write(uint16_t port, uint8_t value) override;

  private:
    Pc& memory_;
    VirtualTime frame_start_ = 0;
    bool in_retrace_ = false;
    VirtualTime next_edge_ = RETRACE_START_UNITS;
    uint64_t retraces_ = 0;

    uint8_t mode_ = 3;
    DacPalette dac_ = default_palette_text();
    uint8_t write_index_ = 0;
    uint8_t read_index_ = 0;
    uint8_t write_component_ = 0;
    uint8_t read_component_ = 0;
    bool reading_ = false;
    uint8_t pel_mask_ = 0xFF;
    uint16_t cursor_ = 0;
};
