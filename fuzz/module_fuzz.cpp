// The sound system under any module: the input is appended to the program file and loaded on
// each device in turn (Sound Blaster, UltraSound, silent). On the two cards a module the loader
// takes plays for 6,000 timer interrupts while the foreground composes frames as the first
// scene does; on the silent device, where only the sequencer and the tick handlers run, it
// plays 100,000 with the foreground idle, about 10 virtual seconds, so that later rows and
// order positions are reached cheaply (the seeds add speed 1, breaks and jumps). The input's
// last byte picks the UltraSound's memory: 256, 512, 768 or 1024 KB.
//
// Promises: the loader answers LOAD_OK or a refusal the device can give (bad format, and refused
// DOS memory on the software paths or too little card memory on the UltraSound); while the tune
// plays, interrupts keep coming and the song stays inside its tables; sound_shutdown puts the
// timer vector back and gives every DOS block back; when the program ends it holds no block
// and the host has no file left open.
#include <algorithm>
#include <memory>
#include <vector>

#include "demo/demo_main.h"
#include "demo/scene_sequence.h"
#include "demo/screen.h"
#include "fuzz/fuzz_devices.h"
#include "fuzz/promise.h"
#include "fuzz/scratch_folder.h"
#include "platform/dos_arena.h"
#include "platform/machine.h"
#include "sound/core/sound.h"

namespace {

constexpr uint32_t MODULE_OFFSET = 100;  // program bytes ahead of the module
constexpr uint64_t PLAYED_WITH_FRAMES = 6'000;
constexpr uint64_t PLAYED_SILENTLY = 100'000;
constexpr uint8_t TIMER_VECTOR = 8;

// A channel's volume comes from the module's sample records, whose byte is stored as it
// stands, and is only ever lowered or raised as far as 64 from there.
uint16_t loudest_volume(const SoundState& s) {
    uint16_t loudest = 64;
    for (uint16_t v : s.samples.volume) loudest = std::max(loudest, v);
    return loudest;
}

// `loudest` is loudest_volume(s), which the load fixes.
void expect_song_in_range(const SoundState& s, uint16_t loudest) {
    expect(s.song_length >= 1 && s.song_length <= 128);
    expect(s.sequencer.order_position < s.song_length);
    expect(s.sequencer.row_counter < 64);
    expect(s.current_order < s.song_length);
    expect(s.current_row < 64);
    expect(s.current_pattern == s.order_table[s.current_order]);
    for (size_t c = 0; c < MUSIC_CHANNELS; ++c) {
        expect(s.channels[c].volume <= loudest);
        expect(s.channels[c].instrument <= 31);
        expect(s.music[c].vibrato.position < 256);
        expect(s.music[c].tremolo.position < 128);
    }
}

void play(Machine& machine, Pc& pc, const FuzzDevice& device) {
    pc.dos_resize(pc.psp_segment(), PROGRAM_PARAGRAPHS);  // as the demo gives memory back
    auto sound = std::make_unique<SoundContext>(pc);
    expect(sound_init(*sound, INIT_QUIET) == device.type);
    const uint16_t result = sound_load_module(*sound, MODULE_OFFSET);
    if (result != LOAD_OK) {
        expect(result == LOAD_BAD_FORMAT || result == device.refused_memory);
        pc.dos_exit(1);
    }

    const FarPtr system_timer = pc.get_vector(TIMER_VECTOR);
    sound_start(*sound, 0);
    auto presentation = std::make_unique<Presentation>(pc);
    select_display_mode(*presentation, MODE_GRAPHICS);
    const uint16_t loudest = loudest_volume(sound->state);
    const uint64_t started = machine.timer_interrupts_delivered();
    const bool silent = device.type == DEVICE_SILENT;
    const uint64_t played = silent ? PLAYED_SILENTLY : PLAYED_WITH_FRAMES;
    // Twice the time the interrupts take at the driver's rate, in case some are lost.
    const VirtualTime deadline =
        machine.now() + 2 * VirtualTime(played) * device.divisor * PIT_CLOCK_UNITS;
    while (machine.timer_interrupts_delivered() - started < played) {
        if (silent)
            pc.idle();
        else
            show_glow_frame(*presentation);
        expect_song_in_range(sound->state, loudest);
        expect(machine.now() < deadline);
    }

    sound_shutdown(*sound, 0);
    expect(pc.get_vector(TIMER_VECTOR) == system_timer);
    // What the program holds now is what it held before the load: its environment and itself.
    const std::vector<ArenaBlock> held = blocks_owned_by(pc, pc.psp_segment());
    expect(held.size() == 2 && held[0].segment == DosProcess::ENVIRONMENT_SEGMENT &&
           held[1].segment == pc.psp_segment() && held[1].size == PROGRAM_PARAGRAPHS);
    pc.dos_exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TemporaryFolder folder(SCRATCH_FOLDER_PREFIX);
    std::vector<uint8_t> program_file(MODULE_OFFSET, 0x90);
    program_file.insert(program_file.end(), data, data + size);
    folder.write("FENWALDO.EXE", program_file);

    const size_t host_files_before = host_open_files();
    const uint32_t gus_memory_kb = size == 0 ? 256 : 256 * (1 + data[size - 1] % 4);
    for (const FuzzDevice& device : FUZZ_DEVICES) {
        run_on(device, folder, gus_memory_kb,
               [&](Machine& machine, Pc& pc) { play(machine, pc, device); });
    }
    expect(host_open_files() == host_files_before);
    return 0;
}
