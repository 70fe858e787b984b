// What a fuzz target promises about every input. A broken promise names its place, then
// aborts, so the fuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void expect(bool promise, const char* file = __builtin_FILE(),
                   unsigned line = __builtin_LINE()) {
    if (promise) return;
    std::fprintf(stderr, "broken promise at %s:%u\n", file, line);
    std::abort();
}
