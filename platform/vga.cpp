/*
 * Keeps the raster state and the DAC behind the ports. The machine steps cross_edge from one edge
 * to the next, and input_status reports the retrace flag it flips. Data port accesses walk the
 * palette through separate read and write counters, while set_mode reloads it for modes 0x13 and
 * 3. capture copies the result out without changing any state.
 */
#include "platform/vga.h"

namespace {
constexpr size_t GRAPHICS_BYTES = 0x10000;
constexpr size_t TEXT_BYTES = 0x8000;
}  // namespace

bool Vga::cross_edge() {
    if (in_retrace_) {
        in_retrace_ = false;
        frame_start_ += FRAME_UNITS;
        next_edge_ = frame_start_ + RETRACE_START_UNITS;
        return false;
    }
    in_retrace_ = true;
    next_edge_ = frame_start_ + RETRACE_END_UNITS;
    ++retraces_;
    return true;
}

void Vga::set_mode(uint8_t mode) {
    bool keep_memory = mode & 0x80;
    mode_ = uint8_t(mode & 0x7F);
    if (mode_ == 0x13) {
        if (!keep_memory) memory_.fill_memory(GRAPHICS_SEGMENT, 0, 0, GRAPHICS_BYTES);
        dac_ = default_palette_256();
    } else if (mode_ == 3) {
        // A blank cell is not zero, so this fills words: 0x8000 bytes make 16,384 cells.
        if (!keep_memory) {
            for (uint32_t at = 0; at < TEXT_BYTES; at += 2) {
                memory_.poke16(TEXT_SEGMENT, uint16_t(at), TEXT_BLANK);
            }
        }
        dac_ = default_palette_text();
    }
    write_index_ = 0;
    write_component_ = 0;
}

void Vga::capture(Frame& frame) const {
    frame.video_mode = mode_;
    memory_.copy_from_memory(GRAPHICS_SEGMENT, 0, frame.pixels.data(), frame.pixels.size());
    memory_.copy_from_memory(TEXT_SEGMENT, 0, frame.text.data(), frame.text.size());
    frame.palette = dac_;
    frame.cursor = cursor_;
}

uint8_t Vga::read(uint16_t port) {
    switch (port) {
        case PEL_MASK_PORT:
            return pel_mask_;
        case DAC_READ_INDEX_PORT:
            return reading_ ? 3 : 0;
        case DAC_WRITE_INDEX_PORT:
            return write_index_;
        case DAC_DATA_PORT: {
            // Entry 255's blue is byte 255 * 3 + 2 = 767, the last one; the 8-bit index then wraps
            // to 0, staying in bounds.
            uint8_t value = dac_[size_t(read_index_) * 3 + read_component_];
            if (++read_component_ == 3) {
                read_component_ = 0;
                ++read_index_;
            }
            return value;
        }
        case INPUT_STATUS_PORT:
            return input_status();
        default:
            return 0xFF;
    }
}

void Vga::write(uint16_t port, uint8_t value) {
    switch (port) {
        case PEL_MASK_PORT:
            pel_mask_ = value;
            break;
        case DAC_READ_INDEX_PORT:
            read_index_ = value;
            read_component_ = 0;
            reading_ = true;
            break;
        case DAC_WRITE_INDEX_PORT:
            write_index_ = value;
            // Restarts at red, so a half-written triple cannot shift the colours that follow.
            write_component_ = 0;
            reading_ = false;
            break;
        case DAC_DATA_PORT:
            dac_[size_t(write_index_) * 3 + write_component_] = value & 0x3F;
            if (++write_component_ == 3) {
                write_component_ = 0;
                ++write_index_;
            }
            break;
        default:
            break;
    }
}
