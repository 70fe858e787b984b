// The module converter under any input bytes: it returns a module that reads back as it was
// written, or a reason; it never reads outside the input.
#include "tools/modconv/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return modconv::fuzz_convert_one_input(data, size);
}
