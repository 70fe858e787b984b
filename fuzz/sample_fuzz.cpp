// sound_load_sample under any sample file: the input is NON.IFF. On the Sound Blaster and on
// the UltraSound the demo's tune is loaded first, then samples as a host walks a file of
// samples laid back to back (slots 32, 33, ... from offset 0, each header after the bytes of
// the one before), and once more into the slot the file's first byte names, which may replace
// a sample of the tune. If all of them load, each is played as an effect while the tune plays.
//
// Promises: every load answers LOAD_OK or the card's memory refusal; playing stays inside the
// tables; sound_shutdown gives every DOS block back; the program's end leaves nothing held and
// the host no file open.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "demo/demo_main.h"
#include "format/module_layout.h"
#include "format/sample_file.h"
#include "fuzz/fuzz_devices.h"
#include "fuzz/promise.h"
#include "fuzz/scratch_folder.h"
#include "platform/dos_arena.h"
#include "platform/machine.h"
#include "sound/core/load_sample.h"
#include "sound/core/sound.h"
#include "sound/drivers/effect_channels.h"

namespace {

constexpr uint32_t MODULE_OFFSET = 100;
constexpr int WALKED_SAMPLES = 4;
constexpr uint16_t FIRST_SLOT = 32;
constexpr uint16_t PLAYED_NOTE = 47;
constexpr uint64_t PLAYED_INTERRUPTS = 5'000;

std::vector<uint8_t> program_file() {
    std::ifstream tune(std::filesystem::path(FENWALDO_SOURCE_DIR) / "assets" / "tune.mod",
                       std::ios::binary);
    std::vector<uint8_t> bytes(MODULE_OFFSET, 0x90);
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(tune), {});
    expect(bytes.size() > MODULE_OFFSET + MODULE_HEADER_SIZE);
    return bytes;
}

uint32_t header_length(const std::vector<uint8_t>& file, uint32_t offset) {
    const size_t at = offset + low_word_of(SAMPLE_FILE_LENGTH);
    if (at + 2 > file.size()) return 0;
    return uint32_t(file[at] << 8 | file[at + 1]);
}

void load_samples(Pc& pc, SoundContext& sound, const FuzzDevice& card,
                  const std::vector<uint8_t>& file) {
    auto load = [&](uint16_t slot, uint32_t offset) {
        const uint16_t result = sound_load_sample(sound, slot, offset);
        if (result == LOAD_OK) return;
        expect(result == card.refused_memory);
        pc.dos_exit(1);
    };
    uint32_t offset = 0;
    for (int k = 0; k < WALKED_SAMPLES; ++k) {
        load(uint16_t(FIRST_SLOT + k), offset);
        offset += SAMPLE_FILE_HEADER_SIZE + header_length(file, offset);
    }
    if (!file.empty()) load(file[0], 0);
}

void play(Machine& machine, Pc& pc, const FuzzDevice& card, const std::vector<uint8_t>& file) {
    pc.dos_resize(pc.psp_segment(), PROGRAM_PARAGRAPHS);
    auto sound = std::make_unique<SoundContext>(pc);
    SoundState& s = sound->state;
    expect(sound_init(*sound, INIT_QUIET) == card.type);
    expect(sound_load_module(*sound, MODULE_OFFSET) == LOAD_OK);
    load_samples(pc, *sound, card, file);

    sound_start(*sound, 0);
    for (uint16_t slot = 0; slot < EFFECT_CHANNELS; ++slot)
        expect(request_effect(s, slot, uint16_t(FIRST_SLOT + slot), PLAYED_NOTE, EFFECT_PLAY));
    const uint64_t started = machine.timer_interrupts_delivered();
    while (machine.timer_interrupts_delivered() - started < PLAYED_INTERRUPTS) {
        pc.idle();
        for (size_t c = 0; c < MIXER_CHANNELS; ++c) expect(s.channels[c].instrument < SAMPLE_SLOTS);
        expect(s.sequencer.order_position < s.song_length && s.sequencer.row_counter < 64);
    }
    sound_shutdown(*sound, 0);

    const std::vector<ArenaBlock> held = blocks_owned_by(pc, pc.psp_segment());
    expect(held.size() == 2 && held[1].segment == pc.psp_segment() &&
           held[1].size == PROGRAM_PARAGRAPHS);
    pc.dos_exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TemporaryFolder folder(SCRATCH_FOLDER_PREFIX);
    static const bool program_written = (folder.write("FENWALDO.EXE", program_file()), true);
    (void)program_written;
    const std::vector<uint8_t> file(data, data + size);
    folder.write("NON.IFF", file);

    const size_t host_files_before = host_open_files();
    for (const FuzzDevice& card : std::span(FUZZ_DEVICES).first(2))  // the two cards
        // The smallest card, so the refusal of a sample is within reach.
        run_on(card, folder, 256, [&](Machine& machine, Pc& pc) { play(machine, pc, card, file); });
    expect(host_open_files() == host_files_before);
    return 0;
}
