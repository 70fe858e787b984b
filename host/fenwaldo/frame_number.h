// A frame or retrace number as the command line gives it: decimal digits only, no sign, within
// 64 bits. Anything else, a number too large included, is no number.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

inline std::optional<uint64_t> frame_number(std::string_view text) {
    uint64_t number = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, number);
    if (text.empty() || error != std::errc{} || end != last) return {};
    return number;
}
