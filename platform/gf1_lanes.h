// The GF1's mix works on MIX_LANES frames at a time. GCC and Clang compile arithmetic on these
// vector types to the host's vector instructions (SSE2 on every x86-64), and to plain code
// where there are none. Private to the GF1 device.
#pragma once

#include <cstdint>

// Frames mixed in one step; mixing buffers hold a multiple of this.
constexpr uint32_t MIX_LANES = 4;

typedef int32_t IntLanes __attribute__((vector_size(MIX_LANES * sizeof(int32_t))));
typedef float FloatLanes __attribute__((vector_size(MIX_LANES * sizeof(float))));

// `frames` rounded up to whole steps.
constexpr uint32_t whole_lanes(uint32_t frames) {
    return (frames + MIX_LANES - 1) / MIX_LANES * MIX_LANES;
}
