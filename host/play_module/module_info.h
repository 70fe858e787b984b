// play-module --info: what a module holds and how long it plays, as text for people or as
// JSON for programs.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <vector>

#include "host/play_module/song_info.h"

// The facts of one song as text: title, format, channels, orders, patterns, duration and one
// line per sample.
void write_song_info(const SongInfo& song, double duration_seconds, std::ostream& out);

// --info FILE...: each file's facts on `out` (with `json`, one JSON array holding an object per
// file that could be read); a file that cannot be read gets a line on `err`. Returns 0 when
// every file was read, 1 otherwise.
int print_module_info(const std::vector<std::filesystem::path>& files, bool json, std::ostream& out,
                      std::ostream& err);
