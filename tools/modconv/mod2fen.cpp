// mod2fen: converts a ProTracker-style module into the system's own module format.
//
// Exit statuses (exit_status.h): 0 converted; 1 unreadable or malformed input, refused by
// --strict, or the output could not be written; 2 bad usage, the output being the input among
// it. The report goes to standard error.

#include <cstdio>
#include <string>

#include "tools/cli/exit_status.h"
#include "tools/modconv/convert.h"
#include "tools/modconv/file_bytes.h"
#include "tools/modconv/mod2fen_command_line.h"
#include "tools/modconv/module_detect.h"

namespace {

// Returns the status as well as printing, so that main can end with a single return.
int fail(const std::string& path, const std::string& error) {
    std::fprintf(stderr, "mod2fen: %s: %s\n", path.c_str(), error.c_str());
    return EXIT_BAD_INPUT;
}

// Gives "1 pattern" but "0 patterns" and "3 patterns".
std::string counted(int n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedMod2FenCommand parsed = parse_mod2fen_command(argc, argv);
    // The parser has already printed whatever there was to say; the status is 0 after --help or
    // --version.
    if (!parsed.command) return parsed.exit_code;
    // The names bind by position, so they must follow the member order of Mod2FenCommand. Swapping
    // strict and quiet, both bool, would still compile.
    const auto& [input_path, output_path, strict, quiet, card, separation, gus_memory_kb] =
        *parsed.command;

    std::string error;
    const auto input = modconv::read_file_bytes(input_path, error);
    if (!input) return fail(input_path, error);
    // Asked before converting, so that a native module gets this message instead of an error about
    // tracker formats.
    if (modconv::detect_module_kind(*input) == modconv::ModuleKind::Native) {
        return fail(input_path, "already in the system's own format");
    }

    modconv::ConversionReport report;
    modconv::ConversionOptions options;
    options.strict = strict;
    options.card = card;
    options.stereo_separation = separation;
    options.gus_memory_kb = gus_memory_kb;
    const auto output = modconv::convert_protracker(*input, report, options);
    // Collected even when there is no output, so that a refused module still shows what was
    // counted against it.
    const std::vector<std::string> approximations = report.approximation_lines();
    // A failed write ends the program before the summary, which would otherwise name an output
    // file that was not written.
    if (output && !modconv::write_file_bytes(output_path, *output, error)) {
        std::fprintf(stderr, "mod2fen: %s\n", error.c_str());
        return EXIT_BAD_INPUT;
    }

    // Without a source format in the report there is nothing to summarise, and the error line
    // alone is printed.
    if (!output && report.source_format.empty()) return fail(input_path, report.error);
    // --quiet silences only a successful conversion; after a failed one the details are printed
    // regardless.
    if (!quiet || !output) {
        std::fprintf(stderr, "mod2fen: %s: %s, %s, %s", input_path.c_str(),
                     report.source_format.c_str(), counted(report.pattern_count, "pattern").c_str(),
                     counted(report.song_length, "order").c_str());
        // Finishes the line begun above: with the output's figures, or with just a newline when
        // nothing was converted.
        if (output) {
            std::fprintf(stderr, " -> %s, %d channels, %u bytes\n", output_path.c_str(),
                         report.channel_count, report.output_size);
        } else {
            std::fprintf(stderr, "\n");
        }
        for (const std::string& line : report.notes())
            std::fprintf(stderr, "  note: %s\n", line.c_str());
        for (const std::string& line : report.fitted_lines())
            std::fprintf(stderr, "  %s\n", line.c_str());
        for (const std::string& line : approximations) std::fprintf(stderr, "  %s\n", line.c_str());
        if (!report.worst_cells().empty()) std::fprintf(stderr, "  furthest off:\n");
        for (const std::string& line : report.worst_cells())
            std::fprintf(stderr, "    %s\n", line.c_str());
    }
    // Printed after the details, so the reason for the failure is the last line the user sees.
    if (!output) {
        std::fprintf(stderr, "mod2fen: %s: %s\n", input_path.c_str(), report.error.c_str());
        return EXIT_BAD_INPUT;
    }
    return 0;
}
