#include "player/channel_mute.h"

#include <algorithm>

#include "sound/hardware/gus_card.h"
#include "sound/hardware/gus_voice.h"
#include "sound/replay/pattern_cell.h"
#include "sound/replay/sequencer.h"

namespace {

// The commands that act on the whole song rather than on their channel.
bool steers_the_song(uint8_t command, uint8_t parameter) {
    const uint8_t x = parameter >> 4;
    return command == 0x0B || command == 0x0D || command == 0x0F ||
           (command == 0x0E && (x == 0x6 || x == 0xE));
}

// The pattern data where the row reader finds it: in card memory on the UltraSound, in the
// pattern block in DOS memory (past 64 KB included) otherwise.
struct PatternMemory {
    SoundContext& sound;
    bool card() const { return sound.state.device_type == DEVICE_GUS; }
    uint16_t segment(uint32_t address) const {
        return uint16_t(sound.state.pattern_segment + (address >> 4));
    }
    // The row at `address` into `bytes`.
    void read(uint32_t address, uint8_t* bytes, uint16_t count) {
        if (card()) {
            gus_download(sound, address, std::span(bytes, count));
            return;
        }
        for (uint16_t i = 0; i < count; ++i)
            bytes[i] = sound.pc.peek8(segment(address + i), uint16_t((address + i) & 15));
    }
    void write(uint32_t address, const uint8_t* bytes, uint16_t count) {
        if (card()) {
            gus_upload(sound, address, std::span(bytes, count));
            return;
        }
        for (uint16_t i = 0; i < count; ++i)
            sound.pc.poke8(segment(address + i), uint16_t((address + i) & 15), bytes[i]);
    }
};

// Holds interrupts off while the player changes what the interrupt reads; the player's loop
// runs with them allowed.
struct InterruptsHeld {
    explicit InterruptsHeld(Pc& machine) : pc(machine) { pc.cli(); }
    ~InterruptsHeld() { pc.sti(); }
    Pc& pc;
};

}  // namespace

void ChannelMute::after_interrupt(SoundContext& sound, uint8_t muted, bool row_was_read) {
    const SoundState& s = sound.state;
    muted &= uint8_t((1u << s.channel_count) - 1);
    if (emptied_row_ && row_was_read) restore_row(sound);
    if (const uint8_t newly = uint8_t(muted & ~muted_)) stop_notes(sound, newly);
    muted_ = muted;
    // The next interrupt reads the row at row_pointer.
    if (muted_ != 0 && s.timing.row_countdown == 0 && !emptied_row_) empty_next_row(sound);
}

void ChannelMute::stop_notes(SoundContext& sound, uint8_t channels) {
    const InterruptsHeld held(sound.pc);
    for (uint8_t c = 0; c < MUSIC_CHANNELS; ++c) {
        if ((channels >> c & 1) == 0) continue;
        if (sound.state.device_type == DEVICE_GUS)
            gus_set_voice_control(sound, c, GUS_STOP);
        else
            sound.state.channels[c].instrument = 0;  // the mixer's silent channel
    }
}

void ChannelMute::empty_next_row(SoundContext& sound) {
    const InterruptsHeld held(sound.pc);
    PatternMemory memory{sound};
    const uint32_t address = sound.state.row_pointer;
    const auto size = uint16_t(row_size(sound.state));
    memory.read(address, saved_row_.data(), size);
    Row row = saved_row_;
    for (uint16_t c = 0; c < sound.state.channel_count; ++c) {
        if ((muted_ >> c & 1) == 0) continue;
        uint8_t* cell = row.data() + c * CELL_SIZE;
        const bool keep = steers_the_song(cell[2], cell[3]);
        cell[0] = 0;
        cell[1] = NO_NOTE;
        if (!keep) cell[2] = cell[3] = 0;
    }
    memory.write(address, row.data(), size);
    emptied_row_ = address;
}

void ChannelMute::restore_row(SoundContext& sound) {
    const InterruptsHeld held(sound.pc);
    PatternMemory{sound}.write(*emptied_row_, saved_row_.data(), uint16_t(row_size(sound.state)));
    emptied_row_.reset();
}
