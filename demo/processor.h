// What the host processor offers the drawing loops beyond the x86-64 baseline (SSE2), asked
// once. A loop built for more (`__attribute__((target("avx2")))`) runs only where this says
// so; elsewhere, and on other processors, the plain build of the same loop does.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define DEMO_X86 1
inline bool processor_has_avx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
inline bool processor_has_ssse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#else
inline bool processor_has_avx2() {
    return false;
}
inline bool processor_has_ssse3() {
    return false;
}
#endif
