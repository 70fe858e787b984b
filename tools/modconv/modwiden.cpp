// modwiden: makes an eight-channel ProTracker module ("8CHN") from one of up to four channels
// by playing its channels twice over, so that players of both formats can be compared on
// eight channels with the same music.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "tools/modconv/file_bytes.h"
#include "tools/modconv/mod_reader.h"
#include "tools/modconv/mod_writer.h"

int main(int argc, char** argv) {
    CLI::App app{
        "Writes an eight-channel ProTracker module (tag 8CHN) whose channels 4..7 repeat channels\n"
        "0..3 of a module with up to four channels.",
        "modwiden"};
    std::string input_path;
    std::string output_path;
    app.add_option("input", input_path, "module with up to four channels")->required();
    app.add_option("output", output_path, "eight-channel module to write")->required();
    CLI11_PARSE(app, argc, argv);

    std::string error;
    const auto input = modconv::read_file_bytes(input_path, error);
    if (!input) {
        std::fprintf(stderr, "modwiden: %s: %s\n", input_path.c_str(), error.c_str());
        return 1;
    }
    modconv::ConversionReport report;
    const auto module = modconv::read_tracker_module(*input, report);
    if (!module) {
        std::fprintf(stderr, "modwiden: %s: %s\n", input_path.c_str(), report.error.c_str());
        return 1;
    }
    if (module->channel_count > 4) {
        std::fprintf(stderr, "modwiden: %s: has %d channels already\n", input_path.c_str(),
                     module->channel_count);
        return 1;
    }
    const auto bytes = modconv::write_tracker_module(modconv::doubled_to_eight_channels(*module));
    if (!modconv::write_file_bytes(output_path, bytes, error)) {
        std::fprintf(stderr, "modwiden: %s: %s\n", output_path.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
