#include "platform/gf1_voice.h"

#include <algorithm>
#include <cstring>

using namespace gf1;

namespace {

uint32_t with_high(uint32_t address, uint16_t value) {
    return (address & 0xFFFF) | uint32_t(value & ADDRESS_HIGH_MASK) << 16;
}

uint32_t with_low(uint32_t address, uint16_t value) {
    return (address & 0xFFFF0000) | value;
}

constexpr int32_t INAUDIBLE_GAIN = (1 << 24) / 32768;

}  // namespace

int32_t gf1_gain(int32_t volume_12) {
    int32_t v = std::clamp(volume_12, 0, 4095);
    return (256 + (v & 0xFF)) << (v >> 8);
}

void Gf1Voice::write(uint8_t reg, uint16_t value) {
    switch (reg) {
        case VOICE_CONTROL:
            control = uint8_t(value);
            break;
        case FREQUENCY:
            frequency = value;
            break;
        case START_HIGH:
            start = with_high(start, value);
            break;
        case START_LOW:
            start = with_low(start, value & LOOP_LOW_MASK);
            break;
        case END_HIGH:
            end = with_high(end, value);
            break;
        case END_LOW:
            end = with_low(end, value & LOOP_LOW_MASK);
            break;
        case RAMP_RATE:
            ramp_rate = uint8_t(value);
            break;
        case RAMP_START:
            ramp_start = uint8_t(value);
            break;
        case RAMP_END:
            ramp_end = uint8_t(value);
            break;
        case VOLUME:
            volume = value & 0xFFF0;
            update_gains();
            break;
        case POSITION_HIGH:
            position = with_high(position, value);
            break;
        case POSITION_LOW:
            position = with_low(position, value);
            break;
        case PAN:
            pan = value & 0x0F;
            update_gains();
            break;
        case RAMP_CONTROL:
            ramp_control = uint8_t(value);
            break;
        default:
            break;
    }
}

uint16_t Gf1Voice::read(uint8_t reg) const {
    switch (reg) {
        case VOICE_CONTROL:
            return control & ~CONTROL_IRQ_PENDING;
        case FREQUENCY:
            return frequency;
        case START_HIGH:
            return uint16_t(start >> 16);
        case START_LOW:
            return uint16_t(start);
        case END_HIGH:
            return uint16_t(end >> 16);
        case END_LOW:
            return uint16_t(end);
        case RAMP_RATE:
            return ramp_rate;
        case RAMP_START:
            return ramp_start;
        case RAMP_END:
            return ramp_end;
        case VOLUME:
            return volume;
        case POSITION_HIGH:
            return uint16_t(position >> 16);
        case POSITION_LOW:
            return uint16_t(position);
        case PAN:
            return pan;
        case RAMP_CONTROL:
            return ramp_control & ~CONTROL_IRQ_PENDING;
        case IRQ_SOURCE:
            return IRQ_SOURCE_NONE;
        default:
            return 0;
    }
}

void Gf1Voice::update_gains() {
    auto gain = [this](uint16_t offset) {
        return offset == PAN_MUTE ? 0 : gf1_gain(int32_t(volume >> 4) - offset);
    };
    gain_left = gain(PAN_OFFSET[pan]);
    gain_right = gain(PAN_OFFSET[15 - pan]);
    scale_left = float(gain_left) * 0x1p-24f;
    scale_right = float(gain_right) * 0x1p-24f;
}

// Per frame, as the chip does it: output the sample at the current position, then step and
// test the boundary. Between boundaries the frames need no test, so each stretch up to and
// including the frame that crosses one goes to the mix in one call.
bool Gf1Voice::render(const uint8_t* memory, Gf1MixStretch mix, int32_t* left, int32_t* right,
                      uint32_t frames, bool overwrite) {
    const uint32_t step = frequency >> 1;  // bit 0 of the frequency control is not used
    // Below this gain even a full-scale sample rounds to 0: the voice only moves on.
    const bool audible = gain_left >= INAUDIBLE_GAIN || gain_right >= INAUDIBLE_GAIN;
    uint32_t pos = position;
    uint32_t i = 0;
    // The next `count` frames, at pos, pos + step, ...; pos moves to the last of them.
    const auto play = [&](uint32_t count) {
        if (audible)
            mix({memory, pos, step, count, gain_left, gain_right}, left + i, right + i, overwrite);
        i += count;
        pos += (count - 1) * step;
    };
    while (i < frames) {
        // Frames whose next position stays within the end; the one after them crosses it.
        uint32_t run = frames - i;
        if (pos > end) {
            run = 0;
        } else if (step != 0 && (end - pos) / step < run) {
            run = (end - pos) / step;
        }
        // Inside a run the position stays below the end, so it never wraps.
        if (run == frames - i) {
            play(run);
            pos += step;
            break;
        }
        play(run + 1);  // the run and the frame that crosses
        const uint32_t next = (pos + step) & POSITION_MASK;
        if (next <= end) {  // the position wrapped round the top of memory
            pos = next;
        } else if (control & CONTROL_LOOP) {
            pos = (start + (next - end)) & POSITION_MASK;
        } else {
            control |= CONTROL_STOPPED;
            pos = end;
            break;
        }
    }
    position = pos;
    // A sample that ended early adds nothing to the frames after it.
    if (audible && overwrite) {
        std::fill(left + i, left + frames, 0);
        std::fill(right + i, right + frames, 0);
    }
    return audible;
}
