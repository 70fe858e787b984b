// Fenwaldo.exe: the demo's front end. Opens a window and runs the presentation on an emulated
// PC, or with --render runs it headless and writes its frames, sound and a summary to files.
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "host/fenwaldo/options.h"
#include "host/fenwaldo/runs.h"
#include "host/stop_signals.h"

namespace {

// The folder that holds the running program file: the DOS current directory by default, so
// the demo starts from any working directory.
std::filesystem::path program_folder(const char* argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    if (error) self = std::filesystem::absolute(argv0);
    return self.parent_path();
}

}  // namespace

void explain_load_failure(const MachineConfig& config) {
    std::cerr << "Fenwaldo: the program file was looked for in " << config.dos_directory.string()
              << (config.dos_directory.empty() ? "" : " (--dos-dir chooses another folder)")
              << "\n";
}

int main(int argc, char** argv) {
    catch_stop_signals();
    ParsedOptions parsed = parse_options(argc, argv);
    if (!parsed.options) return parsed.exit_code;
    DemoOptions& options = *parsed.options;
    pass_host_settings(options.cards);
    if (const std::string problem = card_setup_problem(options.cards); !problem.empty()) {
        std::cerr << "Fenwaldo: " << problem << "\n";
        return EXIT_BAD_USAGE;
    }
    try {
        MachineConfig config = machine_config(options, program_folder(argv[0]));
        return options.headless() ? render_to_files(options, config)
                                  : run_in_window(options, config);
    } catch (const std::exception& error) {
        std::cerr << "Fenwaldo: " << error.what() << "\n";
        if (!options.headless()) {
            std::cerr << "Without a display, render to files instead: Fenwaldo.exe --render DIR\n";
        }
        return EXIT_BAD_INPUT;
    }
}
