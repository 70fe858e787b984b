// What the host processor offers the drawing loops beyond the x86-64 baseline (SSE2), asked
// once. A loop built for more (`__attribute__((target("avx2")))`) runs only where this says
// so; elsewhere, and on other processors, the plain build of the same loop does. A WebAssembly
// build compiled for wasm SIMD (-msimd128) has its vector instructions everywhere it runs.
//
// The plain builds must draw exactly what the others draw. While `plain_loops_only()` is set
// (tests set it, to compare), every loop takes its plain way, whatever the processor offers.
#pragma once

inline bool& plain_loops_only() {
    static bool only = false;
    return only;
}

#if defined(__x86_64__) || defined(__i386__)
#define DEMO_X86 1
inline bool processor_has_avx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has && !plain_loops_only();
}
inline bool processor_has_ssse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has && !plain_loops_only();
}
inline bool processor_has_wasm_simd() {
    return false;
}
#else
inline bool processor_has_wasm_simd() {
#if defined(__wasm_simd128__)
    return !plain_loops_only();
#else
    return false;
#endif
}
inline bool processor_has_avx2() {
    return false;
}
inline bool processor_has_ssse3() {
    return false;
}
#endif
