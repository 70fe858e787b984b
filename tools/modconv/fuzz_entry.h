// One input through the converter, for a fuzz target: whatever the bytes, the converter must
// return (never crash, never read outside the input), and whatever it writes must read back
// as a well-formed module of the system's own format, byte for byte. A broken promise aborts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace modconv {

int fuzz_convert_one_input(const uint8_t* data, size_t size);

}  // namespace modconv
