// Compiles the tune's listing (assets/tune.txt) into a module in the sound system's format.
//
// The listing, line by line ('#' at the start of a word begins a comment):
//   title TEXT                      free text, at most 20 characters
//   sample N VOICE volume V         sample N (1..31) is the synthesised VOICE, default volume V
//   order P P P ...                 the order list, pattern numbers
//   pattern N                       starts pattern N; patterns are numbered 0, 1, 2, ...
//   RR | cell | cell | cell | cell  row RR (0..63) of the current pattern, channels 0..3
// Rows that are not listed are empty. A cell is up to three fields, in this order:
//   NOTE   C-4, C#4 ... as sounded by the sample, or --- for none
//   INS    the sample number, two digits, or .. to keep the channel's sample
//   EFFECT Xpp: command X (hex digit) with parameter pp (hex), or ... for none;
//          ~C-5:pp slides towards C-5 (tone portamento, speed pp), ~:pp goes on sliding.
#pragma once

#include <string>
#include <vector>

#include "tools/asset_file.h"
#include "tools/samples.h"

// Throws std::runtime_error with the line number when the listing is malformed.
Bytes compile_tune(const std::string& listing, const std::vector<Voice>& voices);

// Semitones of a note name such as "C-4" or "F#2" above C-0; throws on a malformed name.
int semitone_of(const std::string& note);
