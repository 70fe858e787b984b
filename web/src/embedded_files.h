// Files the pages carry inside their WebAssembly, made at build time from assets/.
#pragma once

#include <cstdint>
#include <span>

// assets/tune.mod, the demo's tune.
std::span<const uint8_t> tune_module_file();
