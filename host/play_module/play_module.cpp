#include "host/play_module/play_module.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "assets/effect_samples.h"
#include "host/audio_file.h"
#include "host/audio_source.h"
#include "host/machine_audio.h"
#include "host/play_module/effect_file.h"
#include "host/play_module/fx_script.h"
#include "host/play_module/line_view.h"
#include "host/play_module/live_play.h"
#include "host/play_module/song_info.h"
#include "host/run.h"
#include "host/sdl_runner.h"
#include "host/stop_signals.h"
#include "host/temporary_folder.h"
#include "platform/gf1.h"
#include "platform/machine.h"
#include "platform/sound_blaster.h"
#include "player/module_player.h"
#include "sound/core/load_result_text.h"
#include "sound/drivers/gus_driver.h"
#include "sound/drivers/mixer.h"
#include "sound/hardware/gus_card.h"
#include "sound/state/sound_state.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/output_file.h"
#include "tools/modconv/any_module.h"
#include "tools/modconv/file_bytes.h"

namespace {

constexpr const char* DOS_MODULE_NAME = "TUNE.MOD";
constexpr VirtualTime MIXER_PERIOD = MIXER_TIMER_DIVISOR * PIT_CLOCK_UNITS;

// The timer the playing card's driver runs, for turning times into interrupts.
uint16_t timer_divisor(bool gus) {
    return gus ? GUS_TIMER_DIVISOR : MIXER_TIMER_DIVISOR;
}

std::string elapsed_text(uint64_t interrupts, uint16_t divisor) {
    const uint64_t tenths = interrupts * divisor * 10 / PIT_CLOCK_HZ;
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u.%u", unsigned(tenths / 600),
                  unsigned(tenths / 10 % 60), unsigned(tenths % 10));
    return text;
}

std::string position_line(const PlayerStatus& status) {
    char text[96];
    std::snprintf(
        text, sizeof text, "order %3u/%-3u  row %2u  pattern %3u  %s", unsigned(status.order),
        unsigned(status.song_length), unsigned(status.row), unsigned(status.pattern),
        elapsed_text(status.interrupts, timer_divisor(status.device == DEVICE_GUS)).c_str());
    return text;
}

// How far a bounded run has come, 0..1: by time, by order positions, or through the song.
double progress(const PlayerStatus& status, const PlayerRequest& request) {
    if (request.max_interrupts != 0)
        return double(status.interrupts) / double(request.max_interrupts);
    const double positions = request.max_orders != 0 ? request.max_orders : status.song_length;
    if (positions == 0) return 0;
    return std::min(1.0, (status.orders_started - 1 + status.row / 64.0) / positions);
}

std::string progress_bar(double fraction, const PlayerStatus& status) {
    constexpr int WIDTH = 40;
    const int filled = int(fraction * WIDTH);
    std::string bar =
        "[" + std::string(size_t(filled), '#') + std::string(size_t(WIDTH - filled), '.') + "]";
    char percent[16];
    std::snprintf(percent, sizeof percent, " %3d%%  ", int(fraction * 100));
    return bar + percent + position_line(status);
}

PlayerRequest request_for(const PlayModuleOptions& options) {
    PlayerRequest request;
    request.module_name = DOS_MODULE_NAME;
    request.max_orders = options.orders;
    const auto interrupts_in = [&](double seconds) {
        const double interrupts =
            seconds * PIT_CLOCK_HZ / timer_divisor(has_gus(options.cards.card));
        return std::max<uint64_t>(1, uint64_t(std::llround(interrupts)));
    };
    if (options.seconds) request.max_interrupts = interrupts_in(*options.seconds);
    if (options.render) request.limit_interrupts = interrupts_in(options.render_limit_seconds);
    return request;
}

MachineConfig machine_config(const PlayModuleOptions& options, const TemporaryFolder& folder,
                             std::ostream& out, std::ostream& err) {
    MachineConfig config;
    config.dos_directory = folder.path();
    config.program_path = "C:\\PLAYMOD.EXE";
    config.standard_output = &out;
    config.standard_error = &err;
    fit_cards(config, options.cards);
    return config;
}

// The render holds the tune alone, from sound_start to its end, in the card's own form: the
// GF1's frames at the voice count the sound system runs it with, the DAC's unsigned 8-bit
// values one per mixer interrupt. Unlike the demo's WAV it need not line up with anything, so
// what the card makes outside the tune (the set-up at another voice count, the few DAC
// samples at the standard timer rate before the start and after the end) is left out rather
// than kept as silence.
std::function<void()> recorder(CardOutput card, const SoundFormat& tune, AudioFile& file) {
    return [card = std::move(card), tune, &file] {
        for (const SoundBlock& block : card())
            if (block.format == tune) file.write(block);
    };
}

// The run's own status when the sound system plays on no card although one is fitted: there
// is nothing to record.
constexpr int STATUS_NO_CARD_PLAYING = 0x180;

// The file takes the form of the card the sound system chose, known once it has started.
int render(Machine& machine, const Program& program, PlayerRequest& request,
           const PlayerStatus& status, const PlayModuleOptions& options, std::ostream& err) {
    std::optional<AudioFile> wav;
    std::function<void()> collect = [] {};
    request.on_start = [&] {
        SoundFormat tune;
        CardOutput card;
        if (status.device == DEVICE_GUS && machine.gf1() != nullptr) {
            Gf1* gus = machine.gf1();
            gus->collect();  // the set-up's silence is left out
            card = [gus] { return gus->collect(); };
            tune = Gf1::format(GUS_VOICES);
        } else if (status.device == DEVICE_SB && machine.sound_blaster() != nullptr) {
            SoundBlaster* dsp = machine.sound_blaster();
            card = [dsp] { return dsp->collect(); };
            tune = PacedDac::format(MIXER_PERIOD);
        } else {
            throw ProgramExit{STATUS_NO_CARD_PLAYING};
        }
        wav.emplace(*options.render, tune);
        collect = recorder(std::move(card), tune, *wav);
    };
    request.on_row = [&](const PlayerStatus& now) {
        stop_if_signalled();
        collect();
        if (options.live_line)
            err << '\r' << progress_bar(progress(now, request), now) << std::flush;
    };
    const int result = machine.run(program);
    if (options.live_line) err << "\r\033[K" << std::flush;
    if (result == STATUS_NO_CARD_PLAYING) {
        err << "play-module: the sound system found no card to play on (see its messages above); "
            << options.render->string() << " was not written\n";
        return EXIT_BAD_INPUT;
    }
    if (result != 0) return result;  // the file goes unfinished
    collect();
    wav->finish();
    if (options.live_line) {
        const bool gus = status.device == DEVICE_GUS;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f",
                      double(status.interrupts) * timer_divisor(gus) / PIT_CLOCK_HZ);
        err << "play-module: wrote " << options.render->string() << ": " << seconds
            << " seconds of the " << (gus ? "UltraSound" : "Sound Blaster") << "'s output\n";
    }
    return result;
}

// The sound system's report of the device it chose: its last message before the tune starts
// (the joystick's comes first).
std::string card_line(const std::string& console) {
    std::string line;
    std::istringstream lines(console);
    for (std::string text; std::getline(lines, text);) {
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
        if (!text.empty()) line = text;
    }
    return line;
}

LiveOutcome play(Machine& machine, const Program& program, PlayerRequest& request,
                 const PlayerStatus& status, const SongInfo& song, const PlayModuleOptions& options,
                 PlayerControl& control, std::ostringstream& console, std::ostream& out) {
    LiveScreen screen;
    screen.song = &song;
    screen.file_number = options.file_number;
    screen.file_count = options.file_count;
    screen.duration_seconds = song_duration_seconds(song);
    screen.timer_divisor = timer_divisor(has_gus(options.cards.card));
    screen.effects = request.effects.keys;
    std::optional<LineView> line;
    LiveView* view = options.view;
    if (view == nullptr) view = &line.emplace(out, options.live_line);
    request.watch_levels = true;
    request.on_row = [](const PlayerStatus&) { stop_if_signalled(); };
    request.on_start = [&] {
        screen.card = card_line(console.str());
        if (options.view == nullptr) out << console.str() << std::flush;
    };
    PlayerSteering steering(control);
    return play_live(machine, program, status, screen, steering, *view);
}

// The sample file goes next to the module; its first four samples are the effects of keys 1..4.
bool stage_effects(const PlayModuleOptions& options, const std::filesystem::path& folder,
                   EffectRequestPlan& plan, std::ostream& out, std::ostream& err) {
    const std::span<const uint8_t> file = effect_sample_file();
    std::string error;
    if (!modconv::write_file_bytes((folder / std::string(EFFECT_SAMPLE_FILE)).string(),
                                   std::vector<uint8_t>(file.begin(), file.end()), error)) {
        err << "play-module: cannot stage the sound effects: " << error << '\n';
        return false;
    }
    std::string keys = "Sound effects on the keys";
    for (size_t k = 0; k < EFFECT_SAMPLES.size() && k < PLAYER_EFFECTS; ++k) {
        plan.sample_offsets.push_back(EFFECT_SAMPLES[k].offset);
        keys += (k == 0 ? " " : ", ") + std::to_string(k + 1) + " " +
                std::string(EFFECT_SAMPLES[k].name);
    }
    plan.note = EFFECT_SAMPLE_NOTE;
    plan.keys = !options.render;
    if (plan.keys) out << keys << '\n';
    return true;
}

// Puts the module where the DOS program reads it: a file of the system's own format as it is,
// a ProTracker-style module converted first, with what the conversion changed on `err`.
std::optional<SongInfo> stage_module(const std::filesystem::path& module,
                                     const std::filesystem::path& staged, modconv::Card card,
                                     uint32_t gus_memory_kb, std::ostream& err) {
    std::string error;
    std::optional<SongInfo> song = read_song(module, error, card, gus_memory_kb);
    if (!song) {
        err << "play-module: " << error << '\n';
        return std::nullopt;
    }
    if (song->converted) {
        err << "play-module: " << module.string() << ": converted from a ProTracker-style module ("
            << song->format << ")\n";
        for (const std::string& line : song->conversion_notes) err << "  " << line << '\n';
    }
    if (!modconv::write_file_bytes(staged.string(), song->native_bytes, error)) {
        err << "play-module: cannot stage " << module.string() << ": " << error << '\n';
        return std::nullopt;
    }
    return song;
}

// What is wrong with the options as a whole, in a sentence; empty when nothing is.
std::string usage_problem(const PlayModuleOptions& options) {
    if (options.render && options.cards.card == Card::None)
        return "--render records a sound card's output; --card none has none";
    if ((options.effects || options.fx) && options.cards.card == Card::None)
        return "sound effects play on a sound card; --card none has none";
    if (options.render) {
        if (std::string problem = output_overwrites_input(options.module, *options.render);
            !problem.empty())
            return "--render " + problem;
        if (!audio_container(*options.render))
            return "--render " + options.render->string() + ": not a kind of audio file known by " +
                   "its name (" + AUDIO_CONTAINERS_HELP + ")";
    }
    return card_setup_problem(options.cards);
}

}  // namespace

PlayResult play_file(const PlayModuleOptions& options, std::ostream& out, std::ostream& err) {
    const std::string name = options.module.string();
    if (const std::string problem = usage_problem(options); !problem.empty()) {
        err << "play-module: " << problem << '\n';
        return {EXIT_BAD_USAGE, {}};
    }
    PlayerRequest request = request_for(options);
    PlayerControl control;
    control.muted = options.muted;
    request.control = &control;
    request.repeat = options.repeat;
    try {
        if (options.fx) request.effects.script = parse_fx_script(*options.fx);
    } catch (const std::invalid_argument& error) {
        err << "play-module: " << error.what() << '\n';
        return {EXIT_BAD_USAGE, {}};
    }
    // A folder that is missing or cannot be written is said now (standard output needs none).
    if (options.render && audio_container(*options.render) != AudioContainer::WavStream) {
        try {
            const OutputFile probe(*options.render);
        } catch (const std::runtime_error& error) {
            err << "play-module: " << error.what() << '\n';
            return {EXIT_BAD_INPUT, {}};
        }
    }
    // The DOS current directory: a folder of our own, so the user's folder is never written.
    const TemporaryFolder folder("play-module");
    // A tracker module is fitted to the rules of the card that plays it.
    const modconv::Card fitted_to =
        options.cards.card == Card::SoundBlaster ? modconv::Card::SoundBlaster : modconv::Card::Gus;
    const std::optional<SongInfo> song =
        stage_module(options.module, folder.path() / DOS_MODULE_NAME, fitted_to,
                     options.cards.gus_memory_kb, err);
    if (!song) return {EXIT_BAD_INPUT, {}};
    const bool effects = options.effects || options.fx;
    if (effects && !stage_effects(options, folder.path(), request.effects, out, err))
        return {EXIT_BAD_INPUT, {}};

    // Playing live, the console goes to the view.
    std::ostringstream console;
    // Rendering to standard output, the console goes to standard error.
    std::ostream& console_out = !options.render ? console : (*options.render == "-" ? err : out);
    Machine machine(machine_config(options, folder, console_out, err));
    PlayerStatus status;
    const Program program = [&](Pc& pc) { play_module_program(pc, request, status); };
    LiveOutcome played;
    if (options.render)
        played.status = render(machine, program, request, status, options, err);
    else
        played = play(machine, program, request, status, *song, options, control, console, out);
    const int result = played.status;
    if (stopped_by_signal(result)) {
        err << "play-module: stopped by " << signal_name(result);
        if (options.render) err << "; " << options.render->string() << " was not written";
        err << '\n';
        return {exit_code_for(result), {}};
    }
    if (status.limit_reached) {
        err << "play-module: stopped at the render limit, " << options.render_limit_seconds
            << " seconds of the tune (" << status.orders_started
            << (status.orders_started == 1 ? " order position" : " order positions") << "); "
            << options.render->string() << " holds them\n";
        return {EXIT_RUN_LIMIT, {}};
    }
    if (result == PLAYER_LOAD_FAILED && status.load_result != LOAD_OK) {
        err << "play-module: " << name << ": the module did not load (load code "
            << status.load_result << ": " << load_result_text(status.load_result) << ")\n";
        return {EXIT_BAD_INPUT, {}};
    }
    if (result == PLAYER_LOAD_FAILED && status.effect_load_result != LOAD_OK) {
        err << "play-module: the sound effects did not load (load code "
            << status.effect_load_result << ": " << load_result_text(status.effect_load_result)
            << ")\n";
        return {EXIT_BAD_INPUT, {}};
    }
    return {exit_code_for(result), played.asked};
}

int play_module(const PlayModuleOptions& options, std::ostream& out, std::ostream& err) {
    return play_file(options, out, err).exit_code;
}
