// play-module's command line: the input is the arguments, separated by NUL bytes.
//
// Promises: the parser never throws; it ends the program with 0 (help, version) or with
// EXIT_BAD_USAGE after one line on standard error that names the program, or it gives files to
// play with options inside their ranges: --orders or --seconds (finite, above 0) but not both,
// one of the four card memories, and --render only for one file and without --window.
#include <cmath>
#include <string>

#include "fuzz/argument_vector.h"
#include "fuzz/promise.h"
#include "fuzz/quiet_console.h"
#include "host/play_module/player_command_line.h"
#include "tools/cli/exit_status.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ArgumentVector arguments("play-module", data, size);
    ParsedPlayModuleRun parsed;
    std::string errors;
    {
        const QuietConsole quiet;
        parsed = parse_play_module_run(arguments.argc(), arguments.argv());
        errors = quiet.errors();
    }
    if (!parsed.run) {
        expect(parsed.exit_code == EXIT_DONE || parsed.exit_code == EXIT_BAD_USAGE);
        if (parsed.exit_code == EXIT_DONE) {
            expect(errors.empty());
        } else {
            expect(errors.rfind("play-module: ", 0) == 0 && errors.back() == '\n');
            if (!arguments.has_line_break()) expect(errors.find('\n') == errors.size() - 1);
        }
        return 0;
    }
    expect(parsed.exit_code == EXIT_DONE && errors.empty());
    const PlayModuleRun& run = *parsed.run;
    const PlayModuleOptions& options = run.options;
    expect(!run.files.empty());
    expect(options.orders <= PLAY_MODULE_MAX_ORDERS);
    if (options.seconds) {
        expect(options.orders == 0);
        expect(std::isfinite(*options.seconds) && *options.seconds > 0 &&
               *options.seconds <= PLAY_MODULE_MAX_SECONDS);
    }
    const uint32_t kb = options.cards.gus_memory_kb;
    expect(kb == 256 || kb == 512 || kb == 768 || kb == 1024);
    if (run.info) return 0;
    if (options.render) expect(run.files.size() == 1 && !run.window);
    return 0;
}
