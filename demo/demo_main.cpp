#include "demo/demo_main.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "demo/image_areas.h"
#include "demo/module_offset.h"
#include "demo/scene_sequence.h"
#include "demo/screen.h"
#include "sound/core/load_result_text.h"
#include "sound/core/sound.h"

namespace {

constexpr uint16_t STANDARD_ERROR = 2;

// DOS 4Ah on the program's own block: everything above the load image goes back to DOS, for
// the sound system's pattern and sample blocks.
void release_unused_memory(Pc& pc) {
    pc.dos_resize(pc.psp_segment(), PROGRAM_PARAGRAPHS);
}

// DOS 4Ch. It never comes back; the abort only tells the compiler so, which cannot see that
// through the virtual call.
[[noreturn]] void terminate_program(Pc& pc, uint8_t code) {
    pc.dos_exit(code);
    std::abort();
}

// A tune that cannot be loaded is an error, not a quiet success: one line on standard error,
// then exit status 1. The display mode is left alone and the sound system was never started.
[[noreturn]] void fail_to_load(Pc& pc, const SoundState& sound, uint16_t result) {
    std::string line = "Cannot load the tune from " + std::string(sound.module_file_name.data()) +
                       " (load code " + std::to_string(result) + ": " + load_result_text(result) +
                       ")\r\n";
    pc.dos_write(STANDARD_ERROR, line.data(), uint16_t(line.size()));
    terminate_program(pc, EXIT_LOAD_FAILED);
}

[[noreturn]] void run(Presentation& p, SoundContext& sound) {
    release_unused_memory(p.pc);
    sound_init(sound, INIT_AUTO);
    uint16_t result = sound_load_module(sound, MODULE_FILE_OFFSET);
    if (result != LOAD_OK) fail_to_load(p.pc, sound.state, result);
    sound_start(sound, 0);
    select_display_mode(p, MODE_GRAPHICS);
    wait_vertical_retrace(p);
    write_palette(p, TrailPalette);

    run_glow_scene(p, sound.state);
    run_floor_scene(p, sound.state);
    run_wave_scene(p, sound.state);

    // The tune plays on while the closing line is printed, and stops after it.
    select_display_mode(p, MODE_TEXT);
    p.pc.dos_print_string(CLOSING_MESSAGE);
    sound_shutdown(sound, 0);
    terminate_program(p.pc, 0);
}

}  // namespace

void demo_main(Pc& pc) {
    // A fresh program: image areas, presentation state and sound state at their load values.
    auto presentation = std::make_unique<Presentation>(pc);
    auto sound = std::make_unique<SoundContext>(pc);
    run(*presentation, *sound);
}
