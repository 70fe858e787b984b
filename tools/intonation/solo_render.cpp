/*
 * Plays a module with one channel's notes left in on an emulated card, and returns the sound
 * together with the stretches in which that channel held one pitch. render_solo blanks the other
 * channels, writes the module to a temporary folder and runs the sound code inside a Machine, one
 * timer interrupt at a time. After an interrupt it looks up which note is sounding, while
 * take_sound moves the card's output into the render at intervals. Stretches and sound share the
 * machine's clock, so a caller can find one in the other.
 */
#include "tools/intonation/solo_render.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "host/temporary_folder.h"
#include "platform/gf1.h"
#include "platform/machine.h"
#include "platform/sound_blaster.h"
#include "sound/core/sound.h"
#include "sound/drivers/mixer.h"
#include "sound/hardware/gus_card.h"

namespace {

constexpr const char* MODULE_NAME = "SOLO.MOD";
constexpr uint16_t GUS_PORT = 0x240;
constexpr uint16_t SB_PORT = 0x220;
constexpr double LONGEST_SONG_S = 600;

uint16_t big_endian(const std::vector<uint8_t>& bytes, size_t at) {
    return uint16_t(bytes[at] << 8 | bytes[at + 1]);
}

double seconds(VirtualTime t) {
    return double(t) / double(TIME_UNITS_PER_SECOND);
}

std::vector<uint8_t> with_one_channel(std::vector<uint8_t> module, const ModuleShape& shape,
                                      uint8_t channel) {
    // Cells run channel by channel through each row, so with 4 channels and channel 2 wanted,
    // cells 2, 6 and 10 are kept. The others lose their first two bytes but keep the rest, and the
    // module's size and layout stay the same.
    for (size_t cell = 0; cell < shape.pattern_data_size / CELL_SIZE; ++cell) {
        if (cell % size_t(shape.channels) == channel) continue;
        module[MODULE_HEADER_SIZE + CELL_SIZE * cell] = 0;
        module[MODULE_HEADER_SIZE + CELL_SIZE * cell + 1] = NO_NOTE;
    }
    return module;
}

// A 16-bit voice register, read the way the program reads the card (3X4 low, 3X5 high), with
// interrupts held off so the handler cannot come between the select and the reads.
uint16_t voice_register(SoundContext& sound, uint8_t voice, uint8_t reg) {
    const SoundState& s = sound.state;
    // The voice has to be selected before the register, and the register before its data is read.
    // Interrupts are switched on at the end whatever they were before, so call this with them on.
    sound.pc.cli();
    gus_select_voice(sound, voice);
    sound.pc.out(s.gus_register_select_port, reg);
    const uint8_t low = sound.pc.in(s.gus_data_low_port);
    const uint8_t high = sound.pc.in(s.gus_data_high_port);
    sound.pc.sti();
    return uint16_t(low | high << 8);
}

// The note index channel `c` sounds now, if it sounds one of its card's table steadily.
std::optional<uint8_t> sounding_note(SoundContext& sound, Card card, uint8_t c) {
    const SoundState& s = sound.state;
    if (card == Card::SoundBlaster) {
        const auto step = uint16_t(s.channels[c].step);
        if (s.channels[c].instrument == 0 || step == STEP_SILENT) return std::nullopt;
        const auto& table = s.note_step_table;
        // Steps are compared by their low 16 bits. A pitch between two table entries, as in the
        // middle of a slide, matches nothing and counts as no note, which ends the stretch.
        const auto found = std::find_if(table.begin(), table.end(),
                                        [&](uint32_t entry) { return uint16_t(entry) == step; });
        if (found == table.end()) return std::nullopt;
        return uint8_t(found - table.begin());
    }
    constexpr uint8_t READ_CONTROL = 0x80, READ_FREQUENCY = 0x81, HALTED = 0x03;
    // Either of the two low bits in the register's high byte marks the voice as stopped. The
    // channel number serves directly as the voice number.
    if ((voice_register(sound, c, READ_CONTROL) >> 8) & HALTED) return std::nullopt;
    const uint16_t frequency = voice_register(sound, c, READ_FREQUENCY);
    const auto& table = s.gus_frequency_table;
    const auto found = std::find(table.begin(), table.end(), frequency);
    if (found == table.end()) return std::nullopt;
    return uint8_t(found - table.begin());
}

MachineConfig machine_config(Card card, const std::filesystem::path& folder,
                             std::ostream& console) {
    MachineConfig config;
    config.dos_directory = folder;
    config.standard_output = &console;
    config.standard_error = &console;
    if (card == Card::UltraSound) {
        config.gus_port = GUS_PORT;
        // The text repeats GUS_PORT in hex, so the two have to change together; the same goes for
        // SB_PORT below.
        config.environment = {"ULTRASND=240,3,3,5,5"};
    } else {
        config.sound_blaster_port = SB_PORT;
        config.environment = {"BLASTER=A220 I7 D1 T3"};
    }
    return config;
}

// The card's blocks at the tune's rate, as one channel: the GF1's two averaged, the DAC's
// values about their silence (128). The rest came before the card was set up for the tune.
void take_sound(Machine& machine, Card card, SoloRender& render) {
    const bool gus = card == Card::UltraSound;
    const SoundFormat tune =
        gus ? Gf1::format(GUS_VOICES) : PacedDac::format(MIXER_TIMER_DIVISOR * PIT_CLOCK_UNITS);
    for (const SoundBlock& block :
         gus ? machine.gf1()->collect() : machine.sound_blaster()->collect()) {
        if (block.format != tune) continue;
        // Set once, from the first block kept. Later blocks are appended without a look at their
        // start times, so finding a moment in the sound relies on there being no gap between them.
        if (render.sound.empty()) render.start_s = seconds(block.start);
        render.rate_hz = block.format.rate.hz();
        if (gus) {
            for (size_t i = 0; i < block.frames(); ++i)
                render.sound.push_back((block.samples[2 * i] + block.samples[2 * i + 1]) / 2.0);
        } else {
            for (int16_t level : block.samples) render.sound.push_back(dac_value(level) - 128.0);
        }
    }
}

}  // namespace

ModuleShape read_module_shape(const std::vector<uint8_t>& module) {
    if (module.size() < MODULE_HEADER_SIZE)
        throw std::runtime_error("shorter than a module's header");
    ModuleShape shape;
    const uint8_t marker = module[CHANNEL_MARKER_OFFSET];
    if (marker != FOUR_CHANNEL_MARKER && marker != EIGHT_CHANNEL_MARKER)
        throw std::runtime_error("not a 4- or 8-channel module");
    shape.channels = marker - '0';
    // Samples are numbered from 1. Slot 0 keeps an empty name and no loop, so a stretch with
    // instrument 0 is passed over by measure_intonation.
    shape.names.resize(32);
    shape.loops.resize(32);
    uint32_t sample_bytes = 0;
    for (size_t k = 1; k <= LAST_MODULE_SAMPLE; ++k) {
        const size_t record = sample_record_offset(k);
        // The string is built from the whole field and then cut at the first NUL, so a name that
        // fills the field needs no terminator.
        shape.names[k] =
            std::string(reinterpret_cast<const char*>(&module[record]), RECORD_NAME_SIZE).c_str();
        // Lengths are stored in 16-bit words, hence the doubling.
        sample_bytes += 2u * big_endian(module, record + RECORD_LENGTH);
        shape.loops[k] = big_endian(module, record + RECORD_LOOP_LENGTH) != 0;
    }
    // This check also keeps the unsigned subtraction below from wrapping around.
    if (module.size() < MODULE_HEADER_SIZE + sample_bytes)
        throw std::runtime_error("shorter than its samples");
    shape.pattern_data_size = uint32_t(module.size() - MODULE_HEADER_SIZE - sample_bytes);
    return shape;
}

SoloRender render_solo(const std::vector<uint8_t>& module, Card card, uint8_t channel) {
    const ModuleShape shape = read_module_shape(module);
    const std::vector<uint8_t> solo = with_one_channel(module, shape, channel);
    TemporaryFolder folder("intonation");
    folder.write(MODULE_NAME, solo);
    std::ostringstream console;
    Machine machine(machine_config(card, folder.path(), console));
    SoloRender render;
    uint16_t load_result = LOAD_OK;

    machine.run([&](Pc& pc) {
        pc.dos_resize(pc.psp_segment(), 0x1000);
        auto sound = std::make_unique<SoundContext>(pc);
        SoundState& s = sound->state;
        // The copy below brings no terminator; the NULs written here end the name.
        std::fill(s.module_file_name.begin(), s.module_file_name.end(), '\0');
        std::copy_n(MODULE_NAME, std::char_traits<char>::length(MODULE_NAME),
                    s.module_file_name.begin());
        sound_init(*sound, INIT_QUIET);
        load_result = sound_load_module(*sound, 0);
        if (load_result != LOAD_OK) return;
        sound_start(*sound, 0);

        std::set<uint16_t> orders_played{s.sequencer.order_position};
        std::optional<SteadyPitch> stretch;
        uint16_t note_order = 0, note_row = 0;
        const double started_s = seconds(machine.now());
        double taken_s = started_s;
        while (seconds(machine.now()) - started_s < LONGEST_SONG_S) {
            // Taken before the interrupt, which can move these on: a countdown of 0 means the
            // coming interrupt reads a row, and the pointer, order and row still belong to it.
            const bool row_read = s.timing.row_countdown == 0;
            const uint32_t row_at = s.row_pointer;
            const uint16_t order = s.sequencer.order_position,
                           row = uint16_t(s.sequencer.row_counter);
            pc.idle();  // one timer interrupt
            const double now_s = seconds(machine.now());
            if (now_s - taken_s > 1) {  // the cards keep what nobody collects for a while only
                take_sound(machine, card, render);
                taken_s = now_s;
            }
            // Orders 0, 1, 2 and then 0 again end the render here. A jump that stays within one
            // order does not, and is left to the time limit.
            if (row_read && s.sequencer.order_position != order &&
                orders_played.count(s.sequencer.order_position))
                break;  // the song would start over
            if (row_read) orders_played.insert(s.sequencer.order_position);

            const size_t cell = MODULE_HEADER_SIZE + row_at + CELL_SIZE * size_t(channel);
            // A new note splits the stretch even when pitch and sample are unchanged, so repeated
            // notes are measured apart.
            const bool note_started =
                row_read && cell + 1 < solo.size() && solo[cell + 1] != NO_NOTE;
            // Kept until the next note starts, so the pitches of an arpeggio are credited to the
            // row that began it.
            if (note_started) {
                note_order = order;
                note_row = row;
            }
            const std::optional<uint8_t> note = sounding_note(*sound, card, channel);
            const auto sample = uint8_t(s.channels[channel].instrument);
            const bool same = stretch && note && !note_started && stretch->note == *note &&
                              stretch->sample == sample;
            if (same) continue;
            if (stretch) {
                stretch->end_s = now_s;
                render.stretches.push_back(*stretch);
                stretch.reset();
            }
            if (note) stretch = SteadyPitch{note_order, note_row, sample, *note, now_s, now_s};
        }
        // A note still sounding when the loop ends has not been stored yet.
        if (stretch) {
            stretch->end_s = seconds(machine.now());
            render.stretches.push_back(*stretch);
        }
        sound_shutdown(*sound, 0);
    });
    if (load_result != LOAD_OK)
        throw std::runtime_error("the module does not load (load code " +
                                 std::to_string(load_result) + ")");
    // Picks up what was played since the last collection in the loop.
    take_sound(machine, card, render);
    return render;
}
