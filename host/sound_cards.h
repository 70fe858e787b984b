// The sound cards a front end fits into the machine, with the settings DOS shows for them.
//
// By default both cards are fitted, an UltraSound at 240h and a Sound Blaster at 220h, with
// ULTRASND=240,3,3,5,5 and BLASTER=A220 I7 D1 T3 in the DOS environment; the sound system then
// plays the UltraSound, which ULTRASND names first. The host's own ULTRASND and BLASTER, when
// a front end passes them on, replace those strings and put the card at the port they name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine.h"

enum class Card { Both, Gus, SoundBlaster, None };

struct CardSetup {
    Card card = Card::Both;
    uint32_t gus_memory_kb = 1024;        // 256, 512, 768 or 1024
    std::optional<std::string> ultrasnd;  // the host's settings, when it has them
    std::optional<std::string> blaster;
};

bool has_gus(Card card);
bool has_sound_blaster(Card card);

// "both", "gus", "sb" or "none".
std::optional<Card> card_named(const std::string& name);

// The base port a setting names: ULTRASND begins with it ("240,3,3,5,5"), BLASTER gives it
// after "A" ("A220 I7 D1"). Cards sit at 200h..2F0h, but the sound system finds them only at
// 210h..280h: card_setup_problem() refuses the others.
constexpr uint16_t SOUND_SYSTEM_FIRST_PORT = 0x210;
constexpr uint16_t SOUND_SYSTEM_LAST_PORT = 0x280;
std::optional<uint16_t> ultrasnd_port(const std::string& setting);
std::optional<uint16_t> blaster_port(const std::string& setting);

// Takes the host's own ULTRASND and BLASTER into `setup`, where the host has them set.
void pass_host_settings(CardSetup& setup);

// What is wrong with the setup, in a sentence; empty when nothing is.
std::string card_setup_problem(const CardSetup& setup);

// Fits the cards of a setup without problems into `config`, with their environment strings.
void fit_cards(MachineConfig& config, const CardSetup& setup);
