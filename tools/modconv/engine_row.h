// One channel of one row as the sound system plays it on a card: the pitch and volume the
// listener hears at chosen moments of the row, for the commands whose course the converter
// fits (slides, vibrato, tone portamento, tremolo, volume slides, set and fine volume, fine
// slides). Other commands are taken as leaving pitch and volume alone.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/modconv/card_rules.h"
#include "tools/modconv/native_module.h"

namespace modconv {

// What the engine keeps for a channel between rows (the fields of its channel state that
// these commands touch), plus the pan it last gave the voice.
struct EngineChannel {
    uint8_t instrument = 0;
    uint8_t note = NO_NOTE_INDEX;
    int32_t fine_offset = 0;     // UltraSound
    uint32_t step = 0xFFFFFFFF;  // Sound Blaster; no pitch yet
    int volume = 0;              // the channel's volume field
    int audible = 0;             // what the voice plays (the UltraSound writes it only on cue)
    int pan = 8;
    uint16_t vibrato_depth = 0, vibrato_speed = 0, vibrato_interval = 0xFFFF, vibrato_countdown = 0,
             vibrato_position = 0;
    uint16_t tremolo_depth = 0, tremolo_speed = 0, tremolo_interval = 0xFFFF, tremolo_countdown = 0,
             tremolo_position = 0;
    uint32_t porta_target = 0xFFFFFFFF;
    uint8_t porta_speed = 0;
    static constexpr uint8_t NO_NOTE_INDEX = 0xFF;
};

// The waveforms all channels share.
struct EngineSong {
    int vibrato_wave = 0;  // 0 sine, 1 triangle, 2 square
    int tremolo_wave = 0;
};

// Pitch (Hz, 0 = silent or no pitch) and volume (0..64) at each moment asked for.
struct Course {
    std::vector<double> hz;
    std::vector<double> volume;
};

// Plays `cell` on `channel` for a row of `interrupts` timer interrupts and samples the result
// after each interrupt index in `moments` (ascending; an index of `interrupts` means the state
// the row leaves). `sample_volumes` are the module's default volumes, by sample number.
Course play_engine_row(const CardClock& clock, uint32_t interrupts, EngineChannel& channel,
                       EngineSong& song, const PatternCell& cell,
                       std::span<const uint8_t> sample_volumes, std::span<const uint32_t> moments);
// The same into `course`, whose storage is used again.
void play_engine_row(const CardClock& clock, uint32_t interrupts, EngineChannel& channel,
                     EngineSong& song, const PatternCell& cell,
                     std::span<const uint8_t> sample_volumes, std::span<const uint32_t> moments,
                     Course& course);

}  // namespace modconv
