// Writes a NativeModule as the bytes the sound system's loader reads.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/modconv/native_module.h"

namespace modconv {

std::vector<uint8_t> write_native_module(const NativeModule& module);

}  // namespace modconv
