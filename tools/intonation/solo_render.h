// One channel of a module played alone on an emulated card, the way the sound system plays it:
// the card's sound, and interrupt by interrupt the note that channel sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Card { UltraSound, SoundBlaster };

// A stretch in which the channel sounds one note index of one sample with no change of pitch
// (a slide, a vibrato or an arpeggio step ends it, and so does the next note).
struct SteadyPitch {
    uint16_t order = 0;  // the order position and row of the note it belongs to
    uint16_t row = 0;
    uint8_t sample = 0;
    uint8_t note = 0;  // the index into the card's pitch table
    double start_s = 0;
    double end_s = 0;
};

struct SoloRender {
    std::vector<double> sound;  // mono, the card's own samples
    double rate_hz = 0;
    double start_s = 0;  // the moment of sound[0]
    std::vector<SteadyPitch> stretches;
};

// Plays `module` (the system's own format, already checked to load) with every channel but
// `channel` silenced: their notes and instruments are taken out and their commands kept, so
// the song keeps its own timing. Plays until the song would enter an order position again.
// Throws std::runtime_error when the module does not load.
SoloRender render_solo(const std::vector<uint8_t>& module, Card card, uint8_t channel);

// What the tool needs of a module's header: its channel count (4 or 8, from the marker byte),
// the size of its pattern data, and for samples 1..31 (entry 0 stands for no sample) the name
// and whether the sample loops. Throws std::runtime_error for a module too short to hold its
// header, patterns and samples, or with another marker.
struct ModuleShape {
    int channels = 4;
    uint32_t pattern_data_size = 0;
    std::vector<std::string> names;
    std::vector<bool> loops;
};
ModuleShape read_module_shape(const std::vector<uint8_t>& module);
