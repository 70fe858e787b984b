// The tune's instruments, synthesised: signed 8-bit PCM, as the module stores them.
#pragma once

#include <string>
#include <vector>

#include "tools/asset_file.h"

struct Voice {
    std::string name;
    Bytes data;              // signed 8-bit samples
    size_t loop_start = 0;   // bytes
    size_t loop_length = 0;  // bytes; 0 plays once
    // The note (in the listing's names) that index 47, 8,363 samples a second, sounds as.
    std::string base_note;
};

// Every voice the tune may name: bass, lead, pad, kick, snare and hat.
std::vector<Voice> synthesise_voices();
