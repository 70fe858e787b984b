// The DOS side of play-module: a small program, written like the demo against platform/pc.h and
// the sound system alone. It gives back the memory it does not need, makes the four sound calls
// and waits in the idle loop while the tune plays, stopping at the end of the row before the
// song would repeat, or after a number of order positions or of timer interrupts (going round
// the song as often as that takes).
//
// The host fills a PlayerRequest and watches a PlayerStatus, which the program keeps up to date
// after every timer interrupt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/play_module/player_effects.h"
#include "platform/pc.h"

struct PlayerStatus;

struct PlayerRequest {
    std::string module_name = "TUNE.MOD";  // 8.3, in the DOS current directory
    uint32_t max_orders = 0;               // order positions to play; 0 = until it would repeat
    uint64_t max_interrupts = 0;           // timer interrupts to play; 0 = no bound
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
};

// Exit code of the program when the module does not load.
constexpr uint8_t PLAYER_LOAD_FAILED = 2;
// What the program keeps of its memory block with 4Ah: its PSP and a small image.
constexpr uint16_t PLAYER_PARAGRAPHS = 0x1000;

// Ends with DOS 4Ch: 0 after playing, PLAYER_LOAD_FAILED when the module or an effect sample
// does not load.
void play_module_program(Pc& pc, const PlayerRequest& request, PlayerStatus& status);
