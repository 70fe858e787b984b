// The machine's one clock: exact integer time.
//
// The unit is 1/15,019,178,425,000 s, in which both the PIT input clock (1,193,182 Hz) and the
// VGA dot clock (25,175,000 Hz) are whole numbers of units. A signed 64-bit count lasts about
// 170 hours. Other rates are converted with an explicit remainder carried.
#pragma once

#include <cstdint>

using VirtualTime = int64_t;

constexpr VirtualTime TIME_UNITS_PER_SECOND = 15'019'178'425'000;
constexpr uint32_t PIT_CLOCK_HZ = 1'193'182;
constexpr VirtualTime PIT_CLOCK_UNITS = TIME_UNITS_PER_SECOND / PIT_CLOCK_HZ;  // 12,587,500
constexpr uint32_t VGA_DOT_CLOCK_HZ = 25'175'000;
constexpr VirtualTime VGA_DOT_UNITS = TIME_UNITS_PER_SECOND / VGA_DOT_CLOCK_HZ;  // 596,590

static_assert(PIT_CLOCK_UNITS * PIT_CLOCK_HZ == TIME_UNITS_PER_SECOND);
static_assert(VGA_DOT_UNITS * VGA_DOT_CLOCK_HZ == TIME_UNITS_PER_SECOND);
