// When the tune publishes its order positions, worked out from the module's rows alone:
// a row lasts floor(25,000 x speed / tempo) timer interrupts of the software mixer, or
// floor(floor(25,000 x speed / 8) / tempo) of the UltraSound driver (speed 6 and tempo 125
// until a command F changes them), the first row is read one full row after the timer starts, and
// the position a row publishes is the next row's, so order k appears when the last row of order k -
// 1 is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/virtual_time.h"

constexpr VirtualTime MIXER_PERIOD_UNITS = 120 * PIT_CLOCK_UNITS;  // 1,193,182 / 120 Hz
constexpr VirtualTime GUS_PERIOD_UNITS = 954 * PIT_CLOCK_UNITS;    // 1,193,182 / 954 Hz

enum class RowRule { Mixer, Gus };
constexpr VirtualTime RETRACE_PERIOD_UNITS = 800 * 449 * VGA_DOT_UNITS;  // 70.086 Hz

// Order position -> the interrupt (1 = the first after the timer is set) that publishes it.
std::map<int, uint64_t> order_publish_interrupts(const std::vector<uint8_t>& module,
                                                 RowRule rule = RowRule::Mixer);

std::vector<uint8_t> read_bytes(const std::filesystem::path& path);
