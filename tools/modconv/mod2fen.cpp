// mod2fen: converts a ProTracker-style module into the system's own module format.
//
// Exit codes: 0 converted; 1 unreadable or malformed input, or the output could not be
// written; 2 refused by --strict. The report goes to standard error.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "tools/modconv/convert.h"
#include "tools/modconv/file_bytes.h"
#include "tools/modconv/module_detect.h"

namespace {

constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_REFUSED = 2;

int fail(const std::string& path, const std::string& error) {
    std::fprintf(stderr, "mod2fen: %s: %s\n", path.c_str(), error.c_str());
    return EXIT_BAD_INPUT;
}

std::string counted(int n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Converts a ProTracker-style module (M.K., M!K!, 4CHN, FLT4, 6CHN, 8CHN, FLT8 or an old\n"
        "15-sample module) into the system's own module format. What could not be converted\n"
        "exactly is listed on standard error with counts.",
        "mod2fen"};
    std::string input_path;
    std::string output_path;
    bool strict = false;
    bool quiet = false;
    app.add_option("input", input_path, "module to convert")->required();
    app.add_option("output", output_path, "file to write in the system's format")->required();
    app.add_flag("--strict", strict,
                 "refuse a module that cannot be converted exactly (exit code 2)");
    app.add_flag("-q,--quiet", quiet, "print errors only");
    app.footer(
        "Exit codes: 0 converted, 1 unreadable or malformed input or a write error, 2 refused by "
        "--strict.");
    CLI11_PARSE(app, argc, argv);

    std::string error;
    const auto input = modconv::read_file_bytes(input_path, error);
    if (!input) return fail(input_path, error);
    if (modconv::detect_module_kind(*input) == modconv::ModuleKind::Native) {
        return fail(input_path, "already in the system's own format");
    }

    modconv::ConversionReport report;
    const auto output =
        modconv::convert_protracker(*input, report, modconv::ConversionOptions{strict});
    const std::vector<std::string> approximations = report.approximation_lines();
    if (output && !modconv::write_file_bytes(output_path, *output, error))
        return fail(output_path, error);

    if (!output && report.source_format.empty()) return fail(input_path, report.error);
    if (!quiet || !output) {
        std::fprintf(stderr, "mod2fen: %s: %s, %s, %s", input_path.c_str(),
                     report.source_format.c_str(), counted(report.pattern_count, "pattern").c_str(),
                     counted(report.song_length, "order").c_str());
        if (output) {
            std::fprintf(stderr, " -> %s, %d channels, %u bytes\n", output_path.c_str(),
                         report.channel_count, report.output_size);
        } else {
            std::fprintf(stderr, "\n");
        }
        for (const std::string& line : report.notes())
            std::fprintf(stderr, "  note: %s\n", line.c_str());
        for (const std::string& line : approximations) std::fprintf(stderr, "  %s\n", line.c_str());
    }
    if (!output) {
        std::fprintf(stderr, "mod2fen: %s: %s\n", input_path.c_str(), report.error.c_str());
        return EXIT_REFUSED;
    }
    return 0;
}
