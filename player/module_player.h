// The DOS side of play-module: a small program, written like the demo against platform/pc.h and
// the sound system alone. It gives back the memory it does not need, makes the four sound calls
// and waits in the idle loop while the tune plays, stopping at the end of the row before the
// song would repeat, or after a number of order positions or of timer interrupts (going round
// the song as often as that takes).
//
// The host fills a PlayerRequest and watches a PlayerStatus, which the program keeps up to date
// after every timer interrupt.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/pc.h"
#include "player/player_effects.h"

struct PlayerStatus;

// What the host asks of the playing program, read after every timer interrupt.
struct PlayerControl {
    // Order positions to move by (-1 back, +1 on), taken once: the sequencer is sent there as
    // a position jump would send it, at the end of the row playing. Past the last position
    // the song ends (with `repeat`, it goes on at position 0).
    int order_step = 0;
    uint16_t music_volume = 64;  // the sound system's music level, 0..64
    uint8_t muted = 0;           // bit k mutes music channel k (channel_mute.h)
};

struct PlayerRequest {
    std::string module_name = "TUNE.MOD";  // 8.3, in the DOS current directory
    uint32_t max_orders = 0;               // order positions to play; 0 = until it would repeat
    uint64_t max_interrupts = 0;           // timer interrupts to play; 0 = no bound
    // A run limit, whatever else is asked: the run ends after this many timer interrupts with
    // PlayerStatus::limit_reached set; 0 = none.
    uint64_t limit_interrupts = 0;
    bool repeat = false;  // play on when the song would start over
    // The host's steering; null for none. The program takes `order_step` and sets it to 0.
    PlayerControl* control = nullptr;
    // Keep PlayerStatus::level up to date (on the UltraSound that reads the voices' state).
    bool watch_levels = false;
    // Told after every row the sequencer reads: where a host shows progress or collects sound.
    std::function<void(const PlayerStatus&)> on_row;
    // Told right after sound_start: the tune's sound begins here.
    std::function<void()> on_start;
    // Sound effects from the sample file NON.IFF in the DOS current directory.
    EffectRequestPlan effects;
};

struct PlayerStatus {
    uint8_t device = 0;        // the DeviceType sound_init chose
    uint16_t load_result = 0;  // the LoadResult of sound_load_module
    bool playing = false;      // from sound_start to sound_shutdown
    uint16_t order = 0;        // the published song position
    uint16_t row = 0;
    uint16_t pattern = 0;
    uint16_t song_length = 0;
    uint32_t orders_started = 0;      // order positions entered, the first one included
    uint64_t interrupts = 0;          // timer interrupts since sound_start
    uint16_t effect_load_result = 0;  // the first failing LoadResult of sound_load_sample
    uint32_t effects_requested = 0;   // effect requests written into the slots
    bool limit_reached = false;       // the run ended at PlayerRequest::limit_interrupts
    // The row the tune is playing: the position published before the last row was read.
    uint16_t order_playing = 0;
    uint16_t row_playing = 0;
    uint16_t pattern_playing = 0;
    uint64_t rows_read = 0;
    uint8_t channel_count = 0;
    uint16_t speed = 0;
    uint8_t tempo = 0;
    uint16_t music_volume = 0;
    // With watch_levels, per music channel: the sample sounding on it (0 for none), the byte it
    // has reached in the sample and the bytes it plays a second, for a view's oscilloscope.
    struct ChannelPlay {
        uint8_t sample = 0;
        uint32_t position = 0;
        uint32_t bytes_per_second = 0;
    };
    std::array<ChannelPlay, MUSIC_CHANNELS> channel_play{};
    // With watch_levels: per music channel, its volume under the music level (0..64) while a
    // note sounds on it, 0 while it is silent.
    std::array<uint8_t, MUSIC_CHANNELS> level{};
};

// Exit code of the program when the module does not load.
constexpr uint8_t PLAYER_LOAD_FAILED = 2;
// What the program keeps of its memory block with 4Ah: its PSP and a small image.
constexpr uint16_t PLAYER_PARAGRAPHS = 0x1000;

// Ends with DOS 4Ch: 0 after playing, PLAYER_LOAD_FAILED when the module or an effect sample
// does not load.
void play_module_program(Pc& pc, const PlayerRequest& request, PlayerStatus& status);
