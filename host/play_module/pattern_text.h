// Pattern cells as trackers show them: note, instrument, command ("C-2 01 C40", empty parts as
// dots). Note index 47 is C-2 (8,363 Hz), each index higher one semitone lower, so the
// ProTracker octaves 1..3 are indexes 59..24.
#pragma once

#include <cstdint>
#include <string>

#include "tools/modconv/native_module.h"

// "C-2", "F#1"; "..." for no note; "?" as octave for notes below octave 0.
std::string note_name(uint8_t note);
// Command and parameter: "C40", "F06"; a tone portamento to a note shows as "3" and its
// speed; "..." for no command.
std::string command_text(uint8_t command, uint8_t parameter);
// "C-2 01 C40", or without the instrument "C-2 C40" (for narrow screens).
std::string cell_text(const modconv::PatternCell& cell, bool with_instrument = true);
