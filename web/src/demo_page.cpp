// The demo's page: the presentation on an emulated PC in real time, drawn and heard through
// page.js. The page calls run_demo once the user has chosen a card and pressed start.
#include <emscripten.h>

#include <fstream>
#include <stdexcept>
#include <vector>

#include "demo/demo_main.h"
#include "host/fenwaldo/run_audio.h"
#include "host/fenwaldo/scene_watch.h"
#include "host/sound_cards.h"
#include "web/src/embedded_files.h"
#include "web/src/page_front_end.h"

namespace {

// The page's DOS current directory, in emscripten's memory file system.
constexpr const char* DOS_DIRECTORY = "/dos";

// The program file as the native build packs it: the executable's region (zeros here; the
// program is the page's WebAssembly), then the tune at the offset the program was compiled
// with.
void write_program_file() {
    std::filesystem::create_directories(DOS_DIRECTORY);
    std::ofstream file(std::filesystem::path(DOS_DIRECTORY) / "FENWALDO.EXE", std::ios::binary);
    const std::vector<char> region(FENWALDO_PROGRAM_REGION, 0);
    const std::span<const uint8_t> tune = tune_module_file();
    file.write(region.data(), std::streamsize(region.size()));
    file.write(reinterpret_cast<const char*>(tune.data()), std::streamsize(tune.size()));
    if (!file) throw std::runtime_error("cannot write the program file");
}

}  // namespace

// `card`: 0 both (the UltraSound plays), 1 UltraSound, 2 Sound Blaster, 3 none, as Card.
extern "C" EMSCRIPTEN_KEEPALIVE int run_demo(int card) {
    write_program_file();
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
    options.audio = run_audio(machine).source;
    options.on_frame = [&](const Frame& frame) { scenes.see(frame); };
    const int status = exit_code_for(run_real_time(machine, demo_main, page, options));
    page_finished(status, scenes.describe());
    return status;
}
