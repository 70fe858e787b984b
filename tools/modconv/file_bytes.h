// Whole files as bytes, for the command-line tools.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace modconv {

// The file's bytes, or nullopt with `error` set; anything but a regular file, and files above
// `limit` bytes, are refused.
std::optional<std::vector<uint8_t>> read_file_bytes(const std::string& path, std::string& error,
                                                    uint64_t limit = 64u << 20);
// Writes the whole file or, failing, leaves what was at `path` as it was (see output_file.h).
bool write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes,
                      std::string& error);

}  // namespace modconv
