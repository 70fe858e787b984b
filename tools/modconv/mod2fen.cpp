// mod2fen: converts a ProTracker-style module into the system's own module format.
//
// Exit statuses (exit_status.h): 0 converted; 1 unreadable or malformed input, refused by
// --strict, or the output could not be written; 2 bad usage, the output being the input among
// it. The report goes to standard error.

#include <cstdio>
#include <string>

#include "tools/cli/command_line.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/output_file.h"
#include "tools/cli/version.h"
#include "tools/modconv/convert.h"
#include "tools/modconv/file_bytes.h"
#include "tools/modconv/module_detect.h"

namespace {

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
    std::string card = "gus";
    int separation = 50;
    app.set_version_flag("--version", std::string("mod2fen ") + FENWALDO_VERSION);
    // Not required by the parser, so that an unknown option is named before a missing file.
    app.add_option("input", input_path, "module to convert");
    app.add_option("output", output_path,
                   "file to write in the system's format (written whole or not at all)");
    app.add_flag("--strict", strict, "refuse a module that cannot be converted exactly");
    app.add_flag("-q,--quiet", quiet, "print errors only");
    app.add_option("--card", card,
                   "the card whose rules the effects are fitted to: gus (the UltraSound) or sb "
                   "(the Sound Blaster)")
        ->check(CLI::IsMember({"gus", "sb"}))
        ->capture_default_str();
    app.add_option("--stereo-separation", separation,
                   "PERCENT: how far apart the left and right channels play on the UltraSound "
                   "(0 mono, 100 hard)")
        ->check(CLI::Range(0, 100))
        ->capture_default_str();
    app.footer(std::string("A refusal by --strict is status 1, like any input that cannot be "
                           "used.\n") +
               EXIT_STATUS_HELP);
    if (const auto status = parse_command_line(app, argc, argv)) return *status;
    if (input_path.empty() || output_path.empty())
        return usage_error(app, "an input and an output file are needed (mod2fen in.mod out.fen)");
    if (const std::string problem = output_overwrites_input(input_path, output_path);
        !problem.empty())
        return usage_error(app, problem);

    std::string error;
    const auto input = modconv::read_file_bytes(input_path, error);
    if (!input) return fail(input_path, error);
    if (modconv::detect_module_kind(*input) == modconv::ModuleKind::Native) {
        return fail(input_path, "already in the system's own format");
    }

    modconv::ConversionReport report;
    const auto output = modconv::convert_protracker(
        *input, report, modconv::ConversionOptions{strict, *modconv::parse_card(card), separation});
    const std::vector<std::string> approximations = report.approximation_lines();
    if (output && !modconv::write_file_bytes(output_path, *output, error)) {
        std::fprintf(stderr, "mod2fen: %s\n", error.c_str());
        return EXIT_BAD_INPUT;
    }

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
        for (const std::string& line : report.fitted_lines())
            std::fprintf(stderr, "  %s\n", line.c_str());
        for (const std::string& line : approximations) std::fprintf(stderr, "  %s\n", line.c_str());
        if (!report.worst_cells().empty()) std::fprintf(stderr, "  furthest off:\n");
        for (const std::string& line : report.worst_cells())
            std::fprintf(stderr, "    %s\n", line.c_str());
    }
    if (!output) {
        std::fprintf(stderr, "mod2fen: %s: %s\n", input_path.c_str(), report.error.c_str());
        return EXIT_BAD_INPUT;
    }
    return 0;
}
