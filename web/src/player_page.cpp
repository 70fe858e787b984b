// The module player's page: a module the user dropped or picked, converted in the page when it
// is a ProTracker-style one, played on the emulated PC as play-module plays it, with its
// position shown, pause, previous / next order position as play-module's keys have them, and
// the sound effects of NON.IFF on the keys 1..4.
//
// The page first hands the file to stage_module (its bytes in the module's memory), then
// calls play_module with the card; stop ends a run.
#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "assets/effect_samples.h"
#include "host/fenwaldo/run_audio.h"
#include "host/play_module/effect_file.h"
#include "host/play_module/song_info.h"
#include "host/sound_cards.h"
#include "player/module_player.h"
#include "sound/core/load_result_text.h"
#include "sound/drivers/gus_driver.h"
#include "sound/drivers/mixer.h"
#include "sound/state/sound_state.h"
#include "web/src/page_front_end.h"

EM_JS(void, page_position,
      (int order, int song_length, int row, int pattern, double seconds, int playing, int effects),
      {
          Module.page.position(order, song_length, row, pattern, seconds, Boolean(playing),
                               effects);
      });

EM_JS(int, page_take_order_step, (), {
    const step = Module.page.orderStep;
    Module.page.orderStep = 0;
    return step;
});

namespace {

constexpr const char* DOS_DIRECTORY = "/player";
constexpr const char* UPLOAD_DIRECTORY = "/upload";
constexpr const char* DOS_MODULE_NAME = "TUNE.MOD";

// Puts a file into the machine's DOS directory, in the page's memory file system (written
// directly: there is no other reader to see a half-written file).
bool write_dos_file(std::string_view name, std::span<const uint8_t> bytes) {
    std::ofstream file(std::filesystem::path(DOS_DIRECTORY) / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

void say(const std::string& text) {
    PageConsole(true) << text;
}

void report_position(const PlayerStatus& status) {
    const uint16_t divisor = status.device == DEVICE_GUS ? GUS_TIMER_DIVISOR : MIXER_TIMER_DIVISOR;
    const double seconds = double(status.interrupts) * divisor / PIT_CLOCK_HZ;
    page_position(status.order, status.song_length, status.row, status.pattern, seconds,
                  status.playing ? 1 : 0, int(status.effects_requested));
}

}  // namespace

// Takes `size` bytes at `bytes` (the page's file, `name` for messages) as the module to play
// on `card` (as Card), as play-module stages a file: a module of the system's own format as it
// is, a ProTracker-style one converted and fitted to the card's rules, with what the
// conversion changed printed. Returns 0, or 1 when it cannot be played.
extern "C" EMSCRIPTEN_KEEPALIVE int stage_module(const uint8_t* bytes, int size, const char* name,
                                                 int card) {
    std::filesystem::create_directories(UPLOAD_DIRECTORY);
    std::filesystem::create_directories(DOS_DIRECTORY);
    // Under its own name, which the messages show; the page's file name has no folders.
    const std::filesystem::path file =
        std::filesystem::path(UPLOAD_DIRECTORY) / std::filesystem::path(name).filename();
    {
        std::ofstream upload(file, std::ios::binary);
        upload.write(reinterpret_cast<const char*>(bytes), size);
    }
    std::string error;
    const modconv::Card fitted_to =
        Card(card) == Card::SoundBlaster ? modconv::Card::SoundBlaster : modconv::Card::Gus;
    const std::optional<SongInfo> song = read_song(file, error, fitted_to);
    std::filesystem::remove(file);
    if (!song) {
        say(error + "\n");
        return 1;
    }
    std::ostringstream text;
    if (song->converted) {
        text << name << ": converted from a ProTracker-style module (" << song->format << ")\n";
        for (const std::string& line : song->conversion_notes) text << "  " << line << '\n';
    } else {
        text << name << ": " << song->format << "\n";
    }
    say(text.str());
    if (!write_dos_file(DOS_MODULE_NAME, song->native_bytes)) {
        say(std::string("cannot stage ") + name + "\n");
        return 1;
    }
    return 0;
}

// Plays the staged module on `card` (as Card) until the song would repeat or the page stops
// it. Returns play-module's status: 0 after playing, 1 when the module or the effects do not
// load.
extern "C" EMSCRIPTEN_KEEPALIVE int play_module(int card) {
    PageConsole output(false);
    PageConsole error(true);
    MachineConfig config;
    config.dos_directory = DOS_DIRECTORY;
    config.program_path = "C:\\PLAYMOD.EXE";
    config.standard_output = &output;
    config.standard_error = &error;
    CardSetup cards;
    cards.card = Card(card);
    fit_cards(config, cards);

    PlayerControl control;
    PlayerRequest request;
    request.module_name = DOS_MODULE_NAME;
    request.control = &control;
    request.on_row = report_position;
    if (cards.card != Card::None) {
        // Without the file the effects do not load, and the run says so.
        write_dos_file(EFFECT_SAMPLE_FILE, effect_sample_file());
        for (size_t k = 0; k < EFFECT_SAMPLES.size() && k < PLAYER_EFFECTS; ++k) {
            request.effects.sample_offsets.push_back(EFFECT_SAMPLES[k].offset);
        }
        request.effects.note = EFFECT_SAMPLE_NOTE;
        request.effects.keys = true;
    }

    Machine machine(config);
    PageFrontEnd page(machine);
    PlayerStatus status;
    RealTimeOptions options;
    options.audio = run_audio(machine).source;
    // The page's previous / next order position, taken by the program at its next interrupt.
    options.on_frame = [&](const Frame&) { control.order_step += page_take_order_step(); };
    const Program program = [&](Pc& pc) { play_module_program(pc, request, status); };
    int result = exit_code_for(run_real_time(machine, program, page, options));
    report_position(status);

    std::string summary = "played to the end";
    if (result == PLAYER_LOAD_FAILED && status.load_result != LOAD_OK) {
        summary = "the module did not load (load code " + std::to_string(status.load_result) +
                  ": " + load_result_text(status.load_result) + ")";
        result = 1;
    } else if (result == PLAYER_LOAD_FAILED) {
        summary = "the sound effects did not load (load code " +
                  std::to_string(status.effect_load_result) + ": " +
                  load_result_text(status.effect_load_result) + ")";
        result = 1;
    } else if (status.playing) {
        summary = "stopped";
    }
    page_finished(result, summary);
    return result;
}
