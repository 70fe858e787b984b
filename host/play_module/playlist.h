// Several files played as a playlist: in order, or shuffled; `n` and `p` in a live view move
// to the next and previous file, `q` ends the list. A file that cannot be played is reported
// and skipped.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <random>
#include <vector>

#include "host/play_module/play_module.h"

// The files in the order they play: as given, or shuffled by `random`.
std::vector<std::filesystem::path> playing_order(std::vector<std::filesystem::path> files,
                                                 bool shuffle, std::mt19937& random);

// Plays `files` with `options` (its `module` and file numbers set for each). Returns 0 when
// every file played, else the exit code of the last one that failed.
int play_playlist(const std::vector<std::filesystem::path>& files, PlayModuleOptions options,
                  std::ostream& out, std::ostream& err);
