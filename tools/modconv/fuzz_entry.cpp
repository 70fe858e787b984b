#include "tools/modconv/fuzz_entry.h"

#include <cstdlib>
#include <span>

#include "tools/modconv/convert.h"
#include "tools/modconv/module_detect.h"
#include "tools/modconv/module_writer.h"
#include "tools/modconv/native_check.h"

namespace modconv {

namespace {

uint32_t fnv1a(std::span<const uint8_t> bytes) {
    uint32_t hash = 2166136261u;
    for (const uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
    return hash;
}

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
    ConversionReport report;
    const auto output = convert_protracker(input, report, ConversionOptions{});
    if (!output) {
        expect(!report.error.empty());
        return 0;
    }
    check_output(*output);
    // Strict mode converts the same way and then refuses any approximation, so converting again
    // strictly is the determinism check: where nothing was approximated it must write the same
    // bytes, elsewhere refuse after counting the same approximations. One input in four (by a
    // hash of its bytes) is converted again: both outcomes stay covered at a quarter of the
    // cost.
    if (fnv1a(input) % 4 != 0) return 0;
    const bool exact = report.approximation_total() == 0;
    ConversionReport strict_report;
    const auto strict = convert_protracker(input, strict_report, ConversionOptions{true});
    if (exact) {
        expect(strict.has_value() && *strict == *output);
    } else {
        expect(!strict && !strict_report.error.empty());
        expect(strict_report.approximation_total() == report.approximation_total());
    }
    return 0;
}

}  // namespace modconv
