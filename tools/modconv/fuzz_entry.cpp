#include "tools/modconv/fuzz_entry.h"

#include <cstdlib>
#include <span>

#include "tools/modconv/convert.h"
#include "tools/modconv/module_detect.h"
#include "tools/modconv/module_writer.h"
#include "tools/modconv/native_check.h"

namespace modconv {

namespace {

void expect(bool promise) {
    if (!promise) std::abort();
}

void check_output(const std::vector<uint8_t>& bytes) {
    std::string error;
    const auto module = read_native_module(bytes, error);
    expect(module.has_value());
    expect(write_native_module(*module) == bytes);
    expect(detect_module_kind(bytes) == ModuleKind::Native);
    for (const NativeSample& s : module->samples) {
        expect(s.volume <= 64);
        expect(s.loop_length_words == 0 ||
               s.loop_start_words + s.loop_length_words <= s.length_words);
    }
    for (const PatternCell& c : module->cells) {
        expect(c.instrument <= 31);
        expect(c.note == 0xFF || c.note < 96);
        expect(c.command != 0x0F || c.parameter != 0);  // never the speed 0 that stops the song
    }
}

}  // namespace

int fuzz_convert_one_input(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    (void)detect_module_kind(input);
    for (bool strict : {false, true}) {
        ConversionReport report;
        const auto output = convert_protracker(input, report, ConversionOptions{strict});
        if (output) {
            check_output(*output);
        } else {
            expect(!report.error.empty());
        }
    }
    return 0;
}

}  // namespace modconv
