// The demo's page: the presentation on an emulated PC in real time, drawn and heard through
// page.js. The page calls run_demo once the user has chosen a card and pressed start.
#include <emscripten.h>

#include "demo/demo_main.h"
#include "host/fenwaldo/options.h"
#include "host/fenwaldo/run_audio.h"
#include "host/fenwaldo/scene_watch.h"
#include "host/sound_cards.h"
#include "web/src/page_front_end.h"
#include "web/src/program_file.h"

namespace {

// The page's DOS current directory, in emscripten's memory file system.
constexpr const char* DOS_DIRECTORY = "/dos";

}  // namespace

// `card`: 0 both (the UltraSound plays), 1 UltraSound, 2 Sound Blaster, 3 none, as Card.
extern "C" EMSCRIPTEN_KEEPALIVE int run_demo(int card) {
    write_program_file(DOS_DIRECTORY);
    PageConsole output(false);
    PageConsole error(true);
    MachineConfig config;
    config.dos_directory = DOS_DIRECTORY;
    config.standard_output = &output;
    config.standard_error = &error;
    CardSetup cards;
    cards.card = Card(card);
    fit_cards(config, cards);

    Machine machine(config);
    PageFrontEnd page(machine);
    SceneWatch scenes;
    RealTimeOptions options;
    // The playing card's own stream at its one rate, as in the native render's WAV.
    const AudioSource audio = run_audio(machine).source;
    options.audio = audio;
    options.on_frame = [&](const Frame& frame) { scenes.see(frame); };
    // The closing line stays on for as long as in the native render.
    options.end_screen_frames = END_SCREEN_FRAMES;
    const int status = exit_code_for(run_real_time(machine, demo_main, page, options));
    // With the sound made after the last retrace the stream is as long as the run, closing
    // screen included, as the native render's.
    std::vector<AudioBatch> rest;
    audio(rest);
    page.play(rest);
    page_finished(status, scenes.describe());
    return status;
}
