#include "platform/gf1.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/gf1_registers.h"
#include "platform/gf1_voice.h"
#include "platform/zeroed_memory.h"

using namespace gf1;

namespace {

// Frames are rendered in pieces of this many, through one mixing buffer.
constexpr uint32_t RENDER_CHUNK_FRAMES = MAX_RENDER_FRAMES;
constexpr int64_t SLOTS_PER_SECOND = Gf1::VOICE_SLOTS_PER_SECOND;
// About 100 seconds at 41,160 Hz; an uncollected stream beyond this is thrown away.
constexpr size_t MAX_BUFFERED_FRAMES = size_t(1) << 22;
// The first run after a collection reserves room for as many frames as the host last collected
// in one go, up to this many (1.6 s), so that it is not copied over and over while it grows.
constexpr size_t MAX_RESERVED_FRAMES = size_t(1) << 16;

}  // namespace

struct Gf1::Impl {
    const Clock& clock;
    uint16_t base;
    uint32_t memory_kb;
    uint32_t memory_size;
    Gf1::WriteWatch write_watch;
    // The byte after the last mirrors the first: the chip reads the byte after an address round
    // the top. The mix's wide loads may read a few more, which stay zero.
    ZeroedArray<uint8_t> memory{DRAM_SIZE + 1 + MIX_READ_SLACK};
    std::array<Gf1Voice, MAX_VOICES> voices{};
    // Bit v set while voice v runs.
    uint32_t running_voices = 0;

    // --- Port and register state.
    uint8_t mix_control = 0;  // kept: line in, line out and the latches are not modelled
    uint8_t voice_select = 0;
    uint8_t register_select = 0;
    uint16_t data_latch = 0;
    uint32_t dram_address = 0;
    uint8_t reset = RESET_RUN;
    uint32_t active_voices = MIN_VOICES;
    uint16_t dma_address = 0;
    std::array<uint8_t, 0x50> global_bytes{};  // 8-bit globals that are only kept

    // --- Output timing, counted in 1/617,400 of a time unit so that a frame, which lasts
    // active_voices / 617,400 s, is a whole number of them: `frame_length`. The last frame was
    // made `time_remainder` of these after `last_frame_time`. The next frame is due one frame
    // length after the last one, at the rate in force when it is due.
    VirtualTime last_frame_time = 0;
    int64_t time_remainder = 0;
    int64_t frame_length = 0;
    VirtualTime period = 0;  // frame_length in whole time units, rounded down

    std::vector<SoundBlock> blocks;
    size_t buffered_frames = 0;
    size_t frames_collected = 0;  // by the last collection
    uint64_t frames_dropped = 0;
    std::vector<int32_t> mix_left = std::vector<int32_t>(RENDER_CHUNK_FRAMES);
    std::vector<int32_t> mix_right = std::vector<int32_t>(RENDER_CHUNK_FRAMES);
    const Gf1MixStretch mix = gf1_mix_for_this_processor();
    const Gf1ClipFrames clip = gf1_clip_for_this_processor();

    Impl(const Clock& c, uint16_t base_port, uint32_t kb)
        : clock(c), base(base_port), memory_kb(kb), memory_size(kb * 1024) {
        enter_reset();
        reset = RESET_RUN;
        last_frame_time = clock.now();
    }

    void set_active_voices(uint32_t count) {
        active_voices = std::clamp(count, MIN_VOICES, MAX_VOICES);
        frame_length = int64_t(active_voices) * TIME_UNITS_PER_SECOND;
        period = frame_length / SLOTS_PER_SECOND;
    }

    void enter_reset() {
        for (Gf1Voice& voice : voices) {
            voice.write(VOICE_CONTROL, CONTROL_STOPPED);
            voice.write(RAMP_CONTROL, RAMP_STOPPED);
            voice.write(VOLUME, 0);
            voice.write(PAN, 7);
        }
        running_voices = 0;
        set_active_voices(MIN_VOICES);
        global_bytes[DMA_CONTROL] = 0;
        global_bytes[TIMER_CONTROL] = 0;
        global_bytes[SAMPLING_CONTROL] = 0;
        reset = 0;
    }

    void write_reset(uint8_t value) {
        value &= RESET_BITS;
        if (!(value & RESET_RUN)) {
            enter_reset();
        } else if (!(reset & RESET_RUN)) {
            reset = RESET_RUN;  // the write that releases the chip loses the other bits
        } else {
            reset = value;
        }
    }

    // --- Rendering.

    void note_running(uint32_t v) {
        const uint32_t bit = uint32_t(1) << v;
        running_voices = voices[v].running() ? running_voices | bit : running_voices & ~bit;
    }

    // Whether the frames to come depend on card memory: while no active voice runs, or the
    // chip is held in reset, they are silence whatever the memory holds.
    bool memory_is_heard() const {
        const uint32_t active =
            active_voices >= 32 ? ~uint32_t(0) : (uint32_t(1) << active_voices) - 1;
        return (reset & RESET_RUN) && (running_voices & active) != 0;
    }

    // Whether writing `reg` changes the frames to come: the voices, their number and the reset
    // register do; the DRAM address, DMA, timer and sampling registers are only kept.
    static bool heard_register(uint8_t reg) { return reg < VOICE_REGISTERS || reg == RESET; }

    // Makes every frame whose moment has come.
    void advance() {
        const VirtualTime now = clock.now();
        // No frame is due before a whole period has passed: most port accesses end here.
        while (now - last_frame_time >= period) {
            const uint32_t frames = frames_due(now - last_frame_time);
            if (frames == 0) return;
            const VirtualTime first =
                last_frame_time + (time_remainder + frame_length) / SLOTS_PER_SECOND;
            const int64_t fractions = time_remainder + int64_t(frames) * frame_length;
            last_frame_time += fractions / SLOTS_PER_SECOND;
            time_remainder = fractions % SLOTS_PER_SECOND;
            render(first, frames);
        }
    }

    // How many frames are due `elapsed` after the last one, at most a chunk. Frame k is due
    // when time_remainder + k x frame_length < (elapsed + 1) x 617,400.
    uint32_t frames_due(VirtualTime elapsed) const {
        // A chunk is surely due by then, and below it the product stays far inside 64 bits.
        if (elapsed > RENDER_CHUNK_FRAMES * (period + 1)) return RENDER_CHUNK_FRAMES;
        const int64_t due = ((elapsed + 1) * SLOTS_PER_SECOND - time_remainder - 1) / frame_length;
        return uint32_t(std::min<int64_t>(due, RENDER_CHUNK_FRAMES));
    }

    void render(VirtualTime first, uint32_t frames) {
        // The first voice heard writes the mix, the others add to it.
        bool heard = false;
        if (reset & RESET_RUN) {
            for (uint32_t v = 0; v < active_voices; ++v) {
                if (!voices[v].running()) continue;
                heard |= voices[v].render(memory.data(), mix, mix_left.data(), mix_right.data(),
                                          frames, !heard);
                note_running(v);  // a one-shot voice may have reached its end
            }
        }
        SoundSamples& out = block_for(first, frames).samples;
        const size_t at = out.size();
        // With the DAC off the voices went on all the same, unheard.
        if (!heard || !(reset & RESET_DAC)) {
            out.resize(at + 2 * size_t(frames), 0);
            return;
        }
        out.resize(at + 2 * size_t(frames));  // every sample written by the clip
        clip(mix_left.data(), mix_right.data(), out.data() + at, frames);
    }

    SoundBlock& block_for(VirtualTime first, uint32_t frames) {
        if (buffered_frames + frames > MAX_BUFFERED_FRAMES) {
            frames_dropped += buffered_frames;
            buffered_frames = 0;
            blocks.clear();
        }
        buffered_frames += frames;
        const SoundFormat format = Gf1::format(active_voices);
        if (blocks.empty()) {
            blocks.push_back(SoundBlock{first, format, {}});
            blocks.back().samples.reserve(2 * std::min(frames_collected, MAX_RESERVED_FRAMES));
        } else if (blocks.back().format != format) {
            blocks.push_back(SoundBlock{first, format, {}});
        }
        return blocks.back();
    }

    // --- Registers.

    void write_memory(uint8_t value) {
        if (memory_is_heard()) advance();
        if (dram_address < memory_size) memory[dram_address] = value;
        if (dram_address == 0) memory[DRAM_SIZE] = value;
    }

    void execute() {
        const uint8_t reg = register_select;
        const uint16_t value = data_latch;
        const uint8_t byte = uint8_t(value >> 8);  // 8-bit registers take the high byte
        if (reg == ACTIVE_VOICES) {
            set_active_voices((byte & 0x1F) + 1u);
        } else if (reg < VOICE_REGISTERS) {
            voices[voice_select & 0x1F].write(reg, is_16_bit(reg) ? value : byte);
            note_running(voice_select & 0x1F);
        } else if (reg == DMA_ADDRESS) {
            dma_address = value;
        } else if (reg == DRAM_ADDRESS_LOW) {
            dram_address = (dram_address & 0xF0000) | value;
        } else if (reg == DRAM_ADDRESS_HIGH) {
            dram_address = (dram_address & 0xFFFF) | uint32_t(byte & 0x0F) << 16;
        } else if (reg == RESET) {
            write_reset(byte);
        } else if (reg >= DMA_CONTROL && reg <= SAMPLING_CONTROL) {
            global_bytes[reg] = byte;
        }
    }

    // The selected register as the data ports show it: 8-bit registers in the high byte.
    uint16_t read_register() const {
        const uint8_t reg = register_select;
        if (reg >= READ_VOICE && reg < READ_VOICE + VOICE_REGISTERS) {
            const uint8_t n = reg - READ_VOICE;
            if (n == ACTIVE_VOICES)
                return uint16_t((ACTIVE_VOICES_READ_BITS | (active_voices - 1)) << 8);
            const uint16_t value = voices[voice_select & 0x1F].read(n);
            return is_16_bit(n) ? value : uint16_t(value << 8);
        }
        switch (reg) {
            case DMA_ADDRESS:
                return dma_address;
            case DRAM_ADDRESS_LOW:
                return uint16_t(dram_address);
            case DRAM_ADDRESS_HIGH:
                return uint16_t((dram_address >> 16) << 8);
            case RESET:
                return uint16_t(reset << 8);
            case DMA_CONTROL:
            case SAMPLING_CONTROL:
                return uint16_t((global_bytes[reg] & ~CONTROL_REGISTER_PENDING) << 8);
            case TIMER_CONTROL:
                return uint16_t(global_bytes[reg] << 8);
            default:
                return 0;
        }
    }
};

Gf1::Gf1(const Clock& clock, uint16_t base_port, uint32_t memory_kb) {
    if (memory_kb == 0 || memory_kb > 1024 || memory_kb % 256 != 0) {
        throw std::invalid_argument("GF1 memory must be 256, 512, 768 or 1024 KB");
    }
    impl_ = std::make_unique<Impl>(clock, base_port, memory_kb);
}

Gf1::~Gf1() = default;

uint16_t Gf1::base_port() const {
    return impl_->base;
}
uint32_t Gf1::memory_kb() const {
    return impl_->memory_kb;
}
uint32_t Gf1::active_voices() const {
    return impl_->active_voices;
}
void Gf1::watch_writes(WriteWatch watch) {
    impl_->write_watch = std::move(watch);
}
uint64_t Gf1::frames_dropped() const {
    return impl_->frames_dropped;
}

std::array<uint16_t, 8> Gf1::ports() const {
    std::array<uint16_t, 8> ports{};
    for (size_t i = 0; i < ports.size(); ++i) ports[i] = uint16_t(impl_->base + PORT_OFFSETS[i]);
    return ports;
}

void Gf1::attach(DeviceRegistry& devices) {
    for (uint16_t port : ports()) devices.claim_ports(port, 1, *this);
    devices.add_fast_port(FastPort::of<Gf1, &Gf1::read_dram, &Gf1::write_dram>(
        *this, uint16_t(impl_->base + PORT_DRAM)));
}

uint8_t Gf1::read_dram(VirtualTime) {
    return impl_->memory[impl_->dram_address];
}

void Gf1::write_dram(VirtualTime, uint8_t value) {
    Impl& g = *impl_;
    if (g.write_watch) g.write_watch(uint16_t(g.base + PORT_DRAM), value);
    g.write_memory(value);
}

uint8_t Gf1::read(uint16_t port) {
    Impl& g = *impl_;
    switch (uint16_t(port - g.base)) {
        case PORT_IRQ_STATUS:
            return 0;  // no timer, DMA or voice interrupts are ever raised
        case PORT_VOICE_SELECT:
            return g.voice_select;
        case PORT_REGISTER_SELECT:
            return g.register_select;
        case PORT_DATA_LOW: {
            g.advance();  // a voice's position and stop bit move with the frames
            uint16_t value = g.read_register();
            return uint8_t(is_16_bit(g.register_select) ? value : value >> 8);
        }
        case PORT_DATA_HIGH:
            g.advance();
            return uint8_t(g.read_register() >> 8);
        case PORT_DRAM:
            return read_dram(0);
        default:
            return 0xFF;  // 2X0 and 2XB are write-only
    }
}

// Tested in the order of how often the sound system writes them: a register select before every
// register, a data byte for most, a voice select for each voice. Tests in that order cost less
// than a jump table, whose one indirect branch the alternating ports keep mispredicting.
void Gf1::write(uint16_t port, uint8_t value) {
    Impl& g = *impl_;
    if (g.write_watch) g.write_watch(port, value);
    const auto offset = uint16_t(port - g.base);
    if (offset == PORT_REGISTER_SELECT) {
        g.register_select = value;
        g.data_latch = 0;
    } else if (offset == PORT_DATA_HIGH) {
        g.data_latch = uint16_t((g.data_latch & 0x00FF) | value << 8);
        if (Impl::heard_register(g.register_select)) g.advance();
        g.execute();
    } else if (offset == PORT_VOICE_SELECT) {
        g.voice_select = value;
    } else if (offset == PORT_DATA_LOW) {
        g.data_latch = uint16_t((g.data_latch & 0xFF00) | value);
    } else if (offset == PORT_DRAM) {
        g.write_memory(value);
    } else if (offset == PORT_MIX_CONTROL) {
        g.mix_control = value;
    }
}

void Gf1::write16(uint16_t port, uint16_t value) {
    Impl& g = *impl_;
    if (uint16_t(port - g.base) != PORT_DATA_LOW) {
        PortDevice::write16(port, value);
        return;
    }
    if (g.write_watch) g.write_watch(port, value);
    if (Impl::heard_register(g.register_select)) g.advance();
    g.data_latch = value;
    g.execute();
}

std::vector<SoundBlock> Gf1::collect() {
    impl_->advance();
    impl_->frames_collected = impl_->buffered_frames;
    impl_->buffered_frames = 0;
    return std::exchange(impl_->blocks, {});
}
