// Reads a module in the system's own format with the checks its loader makes: marker "4" or
// "8", a song length of 1..128, a total length covering the header and the samples, and used
// order entries naming stored patterns.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tools/modconv/native_module.h"

namespace modconv {

std::optional<NativeModule> read_native_module(std::span<const uint8_t> bytes, std::string& error);

}  // namespace modconv
