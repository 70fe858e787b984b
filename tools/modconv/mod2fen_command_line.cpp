/*
 * Turns the arguments into a Mod2FenCommand with CLI11. The options write straight into the
 * command's fields, except the card, which is read as a word and translated at the end. Parsing,
 * the check for both paths and the check against overwriting the input come in that order, and
 * each can end the call with no command and a status.
 */
#include "tools/modconv/mod2fen_command_line.h"

#include <CLI/CLI.hpp>
#include <vector>

#include "tools/cli/command_line.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/output_file.h"
#include "tools/cli/version.h"

ParsedMod2FenCommand parse_mod2fen_command(int argc, char** argv) {
    CLI::App app{
        "Converts a ProTracker-style module (M.K., M!K!, 4CHN, FLT4, 6CHN, 8CHN, FLT8 or an old\n"
        "15-sample module) into the system's own module format. What could not be converted\n"
        "exactly is listed on standard error with counts.",
        "mod2fen"};
    // CLI11 keeps references to these fields until parsing is done, and their initial values are
    // the defaults that capture_default_str shows in the help.
    Mod2FenCommand command;
    // Kept as text so that IsMember can check the word itself and the help can show it as the
    // default.
    std::string card = "gus";
    app.set_version_flag("--version", std::string("mod2fen ") + FENWALDO_VERSION);
    // Not required by the parser, so that an unknown option is named before a missing file.
    app.add_option("input", command.input_path, "module to convert");
    app.add_option("output", command.output_path,
                   "file to write in the system's format (written whole or not at all)");
    app.add_flag("--strict", command.strict, "refuse a module that cannot be converted exactly");
    app.add_flag("-q,--quiet", command.quiet, "print errors only");
    app.add_option("--card", card,
                   "the card whose rules the effects are fitted to: gus (the UltraSound) or sb "
                   "(the Sound Blaster)")
        ->check(CLI::IsMember({"gus", "sb"}))
        ->capture_default_str();
    app.add_option("--stereo-separation", command.separation,
                   "PERCENT: how far apart the left and right channels play on the UltraSound "
                   "(0 mono, 100 hard)")
        ->check(CLI::Range(0, 100))
        ->capture_default_str();
    app.add_option("--gus-memory", command.gus_memory_kb,
                   "KB: the UltraSound memory the module may fill; with room to spare its "
                   "samples are stored at twice their rate")
        ->check(CLI::IsMember(std::vector<uint32_t>{256, 512, 768, 1024}))
        ->capture_default_str();
    app.footer(std::string("A refusal by --strict is status 1, like any input that cannot be "
                           "used.\n") +
               EXIT_STATUS_HELP);
    // The fields hold the user's values only after this call; a returned status means the program
    // should end now.
    if (const auto status = parse_command_line(app, argc, argv)) return {std::nullopt, *status};
    if (command.input_path.empty() || command.output_path.empty())
        return {std::nullopt, usage_error(app,
                                          "an input and an output file are needed (mod2fen "
                                          "in.mod out.fen)")};
    // Reached only when both paths are given. An empty string means there is no conflict.
    if (const std::string problem =
            output_overwrites_input(command.input_path, command.output_path);
        !problem.empty())
        return {std::nullopt, usage_error(app, problem)};
    // Dereferenced without a test, which relies on parse_card knowing every word that the IsMember
    // check admits. A card added there must be known to parse_card too.
    command.card = *modconv::parse_card(card);
    return {std::move(command), EXIT_DONE};
}
