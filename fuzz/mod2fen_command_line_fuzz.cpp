// mod2fen's command line: the input is the arguments, separated by NUL bytes. Files are only
// looked at (whether the output is the input), never opened.
//
// Promises: the parser never throws; it ends the program with 0 (help, version) or with
// EXIT_BAD_USAGE after one line on standard error that names the program, or it gives an input
// and an output path and a stereo separation of 0..100 percent.
#include <string>

#include "fuzz/argument_vector.h"
#include "fuzz/promise.h"
#include "fuzz/quiet_console.h"
#include "tools/cli/exit_status.h"
#include "tools/modconv/mod2fen_command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ArgumentVector arguments("mod2fen", data, size);
    ParsedMod2FenCommand parsed;
    std::string errors;
    {
        const QuietConsole quiet;
        parsed = parse_mod2fen_command(arguments.argc(), arguments.argv());
        errors = quiet.errors();
    }
    if (!parsed.command) {
        expect(parsed.exit_code == EXIT_DONE || parsed.exit_code == EXIT_BAD_USAGE);
        if (parsed.exit_code == EXIT_DONE) {
            expect(errors.empty());
        } else {
            expect(errors.rfind("mod2fen: ", 0) == 0 && errors.back() == '\n');
            if (!arguments.has_line_break()) expect(errors.find('\n') == errors.size() - 1);
        }
        return 0;
    }
    expect(parsed.exit_code == EXIT_DONE && errors.empty());
    const Mod2FenCommand& command = *parsed.command;
    expect(!command.input_path.empty() && !command.output_path.empty());
    expect(command.separation >= 0 && command.separation <= 100);
    return 0;
}
