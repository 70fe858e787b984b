/*
 * Reads the command line into a DemoOptions and builds the machine's configuration from it.
 * parse_options first lets CLI11 parse and check the options, then converts the raw strings and
 * checks options that depend on one another; a failure in either stage comes back as empty options
 * with an exit code. machine_config runs after that, once main has passed the host's settings to
 * the cards and found no problem with the setup.
 */
#include "host/fenwaldo/options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <sstream>

#include "host/fenwaldo/frame_number.h"
#include "host/fenwaldo/key_script.h"
#include "tools/cli/command_line.h"
#include "tools/cli/version.h"

namespace {

FrameSelection parse_frames(const std::string& list) {
    FrameSelection selection;
    if (list == "all") {
        selection.all = true;
        return selection;
    }
    std::istringstream in(list);
    std::string number;
    // An empty entry throws, as in 1,,2, but a trailing comma passes: getline finds nothing after
    // it and the loop ends.
    while (std::getline(in, number, ',')) {
        const std::optional<uint64_t> frame = frame_number(number);
        if (!frame)
            throw CLI::ValidationError("--frames", "\"" + number + "\" is not a frame number");
        selection.numbers.insert(*frame);
    }
    return selection;
}

}  // namespace

ParsedOptions parse_options(int argc, char** argv) {
    CLI::App app(
        "Fenwaldo: a glow, a floor and a rippling fen at dusk, in step with a four-channel "
        "tune, on an emulated PC.\nKeys: Escape ends the running scene (held longer than a "
        "frame, the scenes after it too), F12 saves the frame as a PNG, "
        "Alt+Enter or F11 toggles fullscreen.",
        "Fenwaldo.exe");
    app.footer(std::string("Ctrl-C, SIGTERM and SIGHUP stop a run at once; a headless run then "
                           "leaves no audio.wav.\n") +
               EXIT_STATUS_HELP);
    DemoOptions options;
    // Options that need conversion or a check against another option land in these locals first;
    // the rest are bound straight to fields of options, which must therefore outlive the parse.
    std::string render, frames, keys, dos_directory, card = "both", video, video_codec = "ffv1",
                                                     video_aspect = "sample";
    // Below the allowed range of 0 to 51, so it can only mean that --crf was not given; 0 itself
    // is a valid choice.
    int crf = -1;
    app.add_option("--render", render,
                   "Run headless as fast as possible and write DIR/audio.wav, "
                   "the frames chosen with --frames and a summary")
        ->option_text("DIR");
    app.add_option("--frames", frames,
                   "Frames to save as DIR/frame-NNNNNN.png: numbers (100,2400) or all")
        ->option_text("LIST");
    app.add_option("--video", video,
                   "Run headless and write the run as a video: one frame per retrace and the "
                   "card's sound; lossless FFV1 and FLAC in Matroska (FILE.mkv) by default")
        ->option_text("FILE");
    app.add_option("--video-codec", video_codec,
                   "ffv1 (default: lossless, Matroska) or h264 (x264 and AAC, MP4)")
        ->check(one_of({"ffv1", "h264"}))
        ->option_text("CODEC");
    app.add_option("--crf", crf, "With --video-codec h264: the constant rate factor (default 18)")
        ->check(whole_number_in(0, 51, "x264's quality scale"))
        ->option_text("N");
    app.add_option("--video-scale", options.video.shape.scale,
                   "The video at 640n x 400n (sharp pixels; default 1)")
        ->check(whole_number_in(1, 8, "times 640 x 400"))
        ->option_text("N");
    app.add_option("--video-aspect", video_aspect,
                   "sample (default: 5:6 pixels, shown at 4:3) or square (rows stretched to "
                   "640 x 480, for sites that ignore the pixel shape)")
        ->check(one_of({"sample", "square"}))
        ->option_text("ASPECT");
    app.add_option("--keys", keys,
                   "Scripted keys at retrace numbers: esc@F (press and release), "
                   "esc-down@F, esc-up@F; keys esc, space, enter")
        ->option_text("SCRIPT");
    // render_to_files multiplies this by TIME_UNITS_PER_SECOND to get a VirtualTime, so the upper
    // bound also keeps that product within the clock's range.
    app.add_option("--max-seconds", options.max_seconds,
                   "End a headless run after this many virtual seconds (default 600)")
        ->check(number_in(0, MAX_RUN_SECONDS, "seconds", true))
        ->option_text("S");
    app.add_option(
           "--card", card,
           "The sound cards fitted: both (default; the UltraSound plays), gus (UltraSound at "
           "240h), sb (Sound Blaster at 220h) or none. ULTRASND and BLASTER, when set, are "
           "passed to DOS and place the cards at the ports they name (210h to 280h)")
        ->check(one_of({"both", "gus", "sb", "none"}))
        ->option_text("CARD");
    app.add_option("--gus-memory", options.cards.gus_memory_kb,
                   "The UltraSound's memory (default 1024)")
        ->check(one_of({"256", "512", "768", "1024"}))
        ->option_text("KB");
    app.add_option("--dos-dir", dos_directory,
                   "The DOS current directory, where Fenwaldo.exe is looked for "
                   "(default: the folder that holds this program)")
        ->option_text("DIR");
    app.add_flag("--fullscreen", options.fullscreen, "Start the window in fullscreen");
    app.add_flag("--exit-at-end", options.exit_at_end,
                 "Close the window when the program ends, instead of showing its last screen "
                 "until a key is pressed");
    // The check refuses 0, so a scale of 0 in DemoOptions can only mean that the option was not
    // given.
    app.add_option("--scale", options.scale, "Start the window at 320n x 240n pixels")
        ->check(whole_number_in(1, 16, "times 320 x 240"))
        ->option_text("N");
    app.set_version_flag("--version", std::string("Fenwaldo ") + FENWALDO_VERSION);

    if (const auto status = parse_command_line(app, argc, argv)) return {std::nullopt, *status};
    // The checks below throw the same CLI::ParseError family as the parser, so one handler turns
    // them into a usage error.
    try {
        // The dereference relies on the one_of check on --card, which admits just four names, the
        // default among them; a name added there must be known to card_named too.
        options.cards.card = *card_named(card);
        if (!render.empty()) options.render_directory = render;
        if (!video.empty()) options.video_file = video;
        // The check on --video-codec leaves ffv1 as the sole other value, so a new codec needs its
        // own case here or it would become Lossless.
        options.video.codec =
            video_codec == "h264" ? VideoSettings::Codec::H264 : VideoSettings::Codec::Lossless;
        options.video.shape.square_pixels = video_aspect == "square";
        // This must follow the codec assignment above, since it tests the codec chosen.
        if (crf >= 0) {
            if (options.video.codec != VideoSettings::Codec::H264)
                throw CLI::ValidationError("--crf", "needs --video-codec h264");
            options.video.crf = crf;
        }
        if (!dos_directory.empty()) options.dos_directory = dos_directory;
        if (!frames.empty()) {
            // --video alone also makes a run headless but names no folder for the PNG files, so it
            // is not enough here.
            if (!options.render_directory) throw CLI::ValidationError("--frames", "needs --render");
            options.frames = parse_frames(frames);
        }
        if (!keys.empty()) {
            // parse_key_script throws std::invalid_argument, which the outer handler does not
            // catch; rewrapping it keeps a bad script a usage error.
            try {
                options.keys = parse_key_script(keys);
            } catch (const std::invalid_argument& error) {
                throw CLI::ValidationError("--keys", error.what());
            }
        }
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, usage_error(app, error.what())};
    }
    return {options, 0};
}

MachineConfig machine_config(const DemoOptions& options,
                             const std::filesystem::path& program_folder) {
    MachineConfig config;
    config.dos_directory = options.dos_directory.value_or(program_folder);
    fit_cards(config, options.cards);
    config.key_script = options.keys;
    return config;
}
