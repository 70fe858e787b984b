// Fenwaldo.exe's command line, and through it the checks every program's options share
// (numbers read as typed, lists of words, frame lists, key scripts): the input is the
// arguments, separated by NUL bytes.
//
// Promises: the parser never throws; it ends the program with 0 (help, version) or with
// EXIT_BAD_USAGE, or it gives options inside their ranges: a finite --max-seconds above 0 and
// at most a day, a scale of 0..16, one of the four card memories, frames only with --render,
// and scripted keys that are Escape, Space or Enter.
#include "fuzz/argument_vector.h"
#include "fuzz/promise.h"
#include "fuzz/quiet_console.h"
#include "host/fenwaldo/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ArgumentVector arguments("Fenwaldo.exe", data, size);
    ParsedOptions parsed;
    {
        const QuietConsole quiet;
        parsed = parse_options(arguments.argc(), arguments.argv());
    }
    if (!parsed.options) {
        expect(parsed.exit_code == EXIT_DONE || parsed.exit_code == EXIT_BAD_USAGE);
        return 0;
    }
    const DemoOptions& options = *parsed.options;
    expect(parsed.exit_code == 0);
    expect(options.max_seconds > 0 && options.max_seconds <= MAX_RUN_SECONDS);
    expect(options.scale >= 0 && options.scale <= 16);
    const uint32_t kb = options.cards.gus_memory_kb;
    expect(kb == 256 || kb == 512 || kb == 768 || kb == 1024);
    if (options.frames.all || !options.frames.numbers.empty())
        expect(options.render_directory.has_value());
    for (const KeyEvent& key : options.keys)
        expect(key.scan_code == 0x01 || key.scan_code == 0x39 || key.scan_code == 0x1C);
    return 0;
}
