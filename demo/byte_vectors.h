// 32 bytes at a time for the drawing loops, in the vector extension of GCC and clang: the
// compiler turns each operation into the processor's own instructions, two SSE2 ones in the
// plain build, one in a loop built for AVX2, two wasm SIMD ones in the web build. The helpers
// take addresses rather than vectors (a 32-byte vector argument would change the calling
// convention between those builds) and read and write at any alignment.
#pragma once

#include <cstdint>
#include <cstring>

constexpr int VECTOR_BYTES = 32;
typedef uint8_t Bytes32 __attribute__((vector_size(VECTOR_BYTES)));

// The 32 bytes at `from` copied to `to`. The moves stay in the loop: clang would otherwise join
// a run of such copies into one call of memcpy (wasm's memory.copy), which for a few hundred
// bytes costs several times the moves.
[[gnu::always_inline]] inline void copy_vector(uint8_t* to, const uint8_t* from) {
#if defined(__clang__)
    __builtin_memcpy_inline(to, from, VECTOR_BYTES);
#else
    // Through a vector: GCC makes a 32-byte memcpy two 16-byte moves even where AVX2 is on.
    Bytes32 bytes;
    std::memcpy(&bytes, from, sizeof bytes);
    std::memcpy(to, &bytes, sizeof bytes);
#endif
}

// The 32 bytes at `to` where those at `from` are 0 (transparent), those at `from` elsewhere.
[[gnu::always_inline]] inline void copy_opaque_vector(uint8_t* to, const uint8_t* from) {
    Bytes32 source, target;
    std::memcpy(&source, from, sizeof source);
    std::memcpy(&target, to, sizeof target);
    target = (target & Bytes32(source == 0)) | source;
    std::memcpy(to, &target, sizeof target);
}
