// The sound system's one state record. Its default member initialisers are its start values,
// so a value-initialised SoundState is a freshly loaded program. Fields keep the record's own
// widths and array lengths. Per-channel and per-sample areas are records grouped by who owns
// them and how long they live (a reset renews a record whole, or keeps it); the comment on
// each record names the areas it holds.
#pragma once

#include <array>
#include <cstdint>

#include "format/module_layout.h"
#include "format/sample_file.h"
#include "platform/pc.h"
#include "sound/state/console_texts.h"
#include "sound/state/waveforms.h"

struct SoundContext;

// The per-channel routine run on every timer interrupt for the effect of the current row.
using TickHandler = void (*)(SoundContext& sound, uint16_t channel);

// The handler every slot holds between effects.
inline void tick_nothing(SoundContext&, uint16_t) {}

enum DeviceType : uint8_t {
    DEVICE_NONE = 0,
    DEVICE_GUS = 1,
    DEVICE_SB = 2,
    DEVICE_SILENT = 3,
};

enum InitMode : uint16_t {
    INIT_AUTO = 0,
    INIT_QUIET = 1,
    INIT_NO_GUS = 2,
    INIT_NO_SB = 3,
    INIT_SILENT = 4,
};

enum LoadResult : uint16_t {
    LOAD_OK = 0,
    LOAD_BAD_FORMAT = 1,
    LOAD_FILE_ERROR = 2,
    LOAD_NO_MEMORY = 3,
    LOAD_NO_GUS_MEMORY = 4,
    LOAD_NO_DEVICE = 5,
};

// A sound-effect request slot, written by a host (sample and note first, command last).
struct EffectRequest {
    uint16_t sample = 0;
    uint16_t note = 0;
    uint16_t command = 0;
};

constexpr uint16_t EFFECT_PLAY = 1;
constexpr uint16_t EFFECT_SET_PITCH = 2;

constexpr int SAMPLE_SLOTS = 64;    // module samples 1..31, external samples 32..63
constexpr int MODULE_SAMPLES = 32;  // sample_volume covers entry 0 and samples 1..31
constexpr int MIXER_CHANNELS = 12;  // music 0..7, effects 8..11
constexpr int MUSIC_CHANNELS = 8;
constexpr int NOTE_STEPS = 96;
constexpr uint16_t MAX_VOLUME = 64;  // a channel's loudest volume
constexpr int GUS_NOTES = 97;
constexpr int GUS_VOLUMES = 129;
constexpr uint32_t STEP_NONE = 0xFFFFFFFF;
// The mixer plays a step whose low 16 bits are all set as silence.
constexpr uint16_t STEP_SILENT = 0xFFFF;

// Note frequencies in Hz, index 0 the highest; converted once into mixer steps at first start.
constexpr std::array<uint32_t, NOTE_STEPS> NOTE_FREQUENCIES = {
    126297, 119209, 112518, 106203, 100242, 94616, 89306, 84293, 79562, 75097, 70882, 66903,
    63148,  59604,  56259,  53101,  50121,  47308, 44653, 42146, 39781, 37548, 35441, 33451,
    31574,  29802,  28129,  26550,  25060,  23654, 22326, 21073, 19890, 18774, 17720, 16726,
    15787,  14901,  14064,  13275,  12530,  11827, 11163, 10536, 9945,  9387,  8860,  8363,
    7893,   7450,   7032,   6637,   6265,   5913,  5581,  5268,  4972,  4693,  4430,  4181,
    3946,   3725,   3516,   3318,   3132,   2956,  2790,  2634,  2486,  2346,  2215,  2090,
    1973,   1862,   1758,   1659,   1566,   1478,  1395,  1317,  1243,  1173,  1107,  1045,
    986,    931,    879,    829,    783,    739,   697,   658,   621,   586,   553,   522,
};

// Row time for speed s is 25,000 x s, divided by the tempo when the row length table is built.
constexpr std::array<uint32_t, 31> ROW_TIME_BASE = [] {
    std::array<uint32_t, 31> base{};
    for (uint32_t s = 1; s <= 31; ++s) base[s - 1] = 25'000 * s;
    return base;
}();

// Entry 0 (speed 0) holds the song on its row; the rest are built at start.
constexpr std::array<uint32_t, 32> ROW_LENGTH_START = [] {
    std::array<uint32_t, 32> table{};
    table[0] = 0xFFFFFFFF;
    return table;
}();

// GF1 current-volume values by channel volume plus global level (0..64 each).
constexpr std::array<uint16_t, GUS_VOLUMES> GUS_VOLUME_CURVE = [] {
    constexpr uint16_t upper[64] = {
        0x9C44, 0xA668, 0xAED0, 0xB250, 0xB5D0, 0xBA08, 0xBD40, 0xC050, 0xC380, 0xC598, 0xC7A8,
        0xC9C8, 0xCBD8, 0xCD68, 0xCEF0, 0xD080, 0xD1F8, 0xD300, 0xD408, 0xD4F8, 0xD5F0, 0xD6F0,
        0xD7F0, 0xD8F8, 0xD9E0, 0xDAF0, 0xDBE0, 0xDCD8, 0xDDD0, 0xDEA0, 0xDF60, 0xE028, 0xE110,
        0xE198, 0xE220, 0xE290, 0xE300, 0xE388, 0xE400, 0xE470, 0xE4E8, 0xE560, 0xE5D8, 0xE650,
        0xE6D0, 0xE748, 0xE7C8, 0xE848, 0xE8C0, 0xE948, 0xE9A8, 0xEA28, 0xEAA8, 0xEB10, 0xEB98,
        0xEBF8, 0xEC80, 0xECE8, 0xED70, 0xEDD8, 0xEE40, 0xEE88, 0xEEF8, 0xEF40,
    };
    std::array<uint16_t, GUS_VOLUMES> table{};
    for (int i = 0; i <= 64; ++i) table[i] = 0x1500;
    for (int i = 0; i < 64; ++i) table[65 + i] = upper[i];
    return table;
}();

// GF1 frequency-control values per note index, tuned for 15 active voices.
constexpr std::array<uint32_t, GUS_NOTES> GUS_FREQUENCIES = {
    9021, 9021, 8514, 8037, 7585, 7160, 6758, 9379, 6020, 5683, 5364, 5063, 4778, 1468,
    1386, 1308, 1234, 1165, 1100, 1038, 980,  925,  873,  824,  777,  734,  693,  654,
    617,  582,  550,  519,  490,  462,  436,  412,  388,  367,  346,  327,  308,  291,
    275,  259,  245,  231,  218,  206,  194,  183,  173,  163,  154,  145,  137,  129,
    122,  115,  109,  103,  97,   91,   86,   81,   77,   72,   68,   64,   61,   57,
    54,   51,   48,   45,   43,   40,   38,   36,   34,   32,   30,   28,   27,   25,
    24,   22,   21,   20,   19,   18,   17,   16,   15,   14,   13,   12,   12,
};

template <typename T, size_t N>
constexpr std::array<T, N> filled(T value) {
    std::array<T, N> a{};
    a.fill(value);
    return a;
}

// SampleTable: the per-sample arrays, indexed by sample number (0 = no sample): sample_length,
// sample_volume, sample_loop_start, sample_loop_length, sample_segment, sample_allocated.
struct SampleTable {
    std::array<uint16_t, SAMPLE_SLOTS> length{};
    std::array<uint16_t, MODULE_SAMPLES> volume{};
    std::array<uint16_t, SAMPLE_SLOTS> loop_start{};
    std::array<uint16_t, SAMPLE_SLOTS> loop_length{};
    std::array<uint16_t, SAMPLE_SLOTS> segment{};    // DOS block of the sample's bytes
    std::array<uint16_t, SAMPLE_SLOTS> allocated{};  // 1 while segment is the sample's own block
};

// ChannelState as the mixer reads it, one record per mixer channel: music 0..7, effects 8..11.
// On the GUS path only instrument and volume mean anything.
struct MixerChannel {
    uint16_t position = 0;  // read position in the sample: whole bytes ...
    uint16_t fraction = 0;  // ... and 1/256
    uint16_t output = 0;    // this interrupt's value, centred on 128
    uint16_t instrument = 0;
    uint16_t length = 0;  // bounds copied from the sample when a note starts
    uint16_t loop_start = 0;
    uint16_t loop_length = 0;
    uint32_t step = STEP_NONE;  // 1/256 sample per output sample
    uint16_t volume = 0;        // 0..64
};

// Vibrato of one channel (vibrato_depth, _speed, _interval, _countdown, _position, _base).
struct Vibrato {
    uint16_t depth = 0;
    uint16_t speed = 0;  // twice the speed digit
    uint16_t interval = 0xFFFF;
    uint16_t countdown = 0;
    uint16_t position = 0;  // byte index into the waveform
    uint32_t base = 0;      // the step put back at the end of the row (software path)
};

// Tremolo of one channel (tremolo_depth, _speed, _interval, _countdown, _position).
struct Tremolo {
    uint16_t depth = 0;
    uint16_t speed = 0;
    uint16_t interval = 0xFFFF;
    uint16_t countdown = 0;
    uint16_t position = 0;
};

// Tone-portamento memory: porta_target (a step, or a GUS frequency value) and porta_command
// (command byte low, parameter byte, the remembered speed, high).
struct TonePortamento {
    uint32_t target = STEP_NONE;
    uint16_t command = 0;
};

// The row_countdown values at which a cut, a delayed start or a retrigger happens, and the
// instrument held back by a note delay.
struct RowMoments {
    uint32_t cut_point = 0;
    uint32_t delay_point = 0;
    uint32_t retrigger_point = 0;
    uint16_t delayed_instrument = 0;
};

// The UltraSound voice that plays the channel (voice c for channel c): the card addresses its
// note started with (voice_start, voice_end, voice_loop_start) and its pitch offsets on top of
// the note's frequency value.
struct GusVoice {
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t loop_start = 0;
    int16_t fine_offset = 0;     // portamento and fine slides
    int16_t vibrato_offset = 0;  // while a vibrato runs
};

// Volume slide pacing (slide_countdown, slide_rate), the same on both paths.
struct VolumeSlide {
    uint16_t countdown = 0;
    uint16_t rate = 0;
};

// The GUS path's portamento up and down, which act per tick: the rate is signed, negative for
// down.
struct PitchSlide {
    uint16_t countdown = 0;
    int16_t rate = 0;
};

// Arpeggio (arpeggio_values, _phase, _end, _tick_counter): steps on the software path, note
// indices on the GUS path.
struct Arpeggio {
    std::array<uint32_t, 3> values{};
    uint32_t phase = 0;
    uint32_t end = 0;  // interrupts to the end of the row
    uint16_t tick_counter = 0;
};

// The note and effect state of one music channel. The members up to `voice` go back to their
// start values at a reset; those after it are set afresh by every command that uses them, so a
// reset leaves them. A record of 128 bytes lets the tick handlers, which run at every
// interrupt, find a channel's record with a shift.
struct alignas(128) MusicChannel {
    uint16_t note = 0;
    Vibrato vibrato;
    Tremolo tremolo;
    TonePortamento porta;
    RowMoments moments;
    GusVoice voice;
    // --- Kept by a reset.
    uint16_t voice_control = 0;  // GUS voice control the note started with
    VolumeSlide volume_slide;
    PitchSlide pitch_slide;
    Arpeggio arpeggio;
};

// The sequencer: the song's speed and tempo, where the song is, what the rows asked for and
// the tick handlers of the row. A reset starts it afresh.
struct Sequencer {
    uint16_t speed = 6;  // ticks per row
    uint8_t tempo = 125;
    uint32_t row_counter = 0;  // row within the pattern
    uint16_t order_position = 0;
    // Row-effect requests, applied after the row advance.
    uint16_t break_pending = 0;
    uint16_t break_row = 0;
    uint16_t break_order = 0;
    uint16_t jump_pending = 0;
    uint16_t jump_order = 0;
    uint16_t loop_pending = 0;
    // One pattern loop and one choice of waveforms serve all channels.
    uint32_t loop_row = 0;
    uint16_t loop_counter = 0xFFFF;  // 0xFFFF: no loop running
    const Waveform* vibrato_waveform = &sine_wave;
    const Waveform* tremolo_waveform = &sine_wave;
    std::array<TickHandler, MUSIC_CHANNELS> tick_handler =
        filled<TickHandler, MUSIC_CHANNELS>(tick_nothing);
};

// Speed and tempo turned into timer interrupts: row_time_base, row_length_table, row_length,
// row_countdown and tick_interval. Each start builds them afresh, so a reset leaves them.
struct RowTiming {
    std::array<uint32_t, 31> row_time_base = ROW_TIME_BASE;
    std::array<uint32_t, 32> row_length_table = ROW_LENGTH_START;
    uint32_t row_length = 0;     // interrupts per row
    uint32_t row_countdown = 0;  // interrupts left in the row; the next row is read at 0
    uint16_t tick_interval = 0;  // interrupts per tick
};

// UltraSound memory addresses per sample (gus_sample_start, gus_sample_end, gus_loop_start).
struct GusSampleTable {
    std::array<uint32_t, SAMPLE_SLOTS> start{};
    std::array<uint32_t, SAMPLE_SLOTS> end{};
    std::array<uint32_t, SAMPLE_SLOTS> loop_start{};
};

// The loaders' file handles and buffers, used while a file is read.
struct LoaderScratch {
    uint16_t module_handle = 0;
    uint16_t sample_handle = 0;
    uint32_t module_length = 0;
    // The module header; also scratch for the environment scan and staging for GUS uploads.
    std::array<uint8_t, MODULE_HEADER_SIZE> header_buffer{};
    std::array<uint8_t, SAMPLE_FILE_HEADER_SIZE> sample_header_buffer{};
};

struct SoundState {
    // --- Switches and host-facing areas.
    std::array<char, 8> sample_file_name = {'N', 'O', 'N', '.', 'I', 'F', 'F', '\0'};
    uint8_t effects_enabled = 1;
    uint8_t music_enabled = 1;
    // The effect channels' request slots (effect_requests).
    std::array<EffectRequest, 4> effect_requests{};
    uint16_t music_volume = 64;
    uint16_t effect_volume = 64;
    std::array<uint8_t, 12> voice_pan = filled<uint8_t, 12>(8);
    uint8_t device_type = DEVICE_NONE;
    uint32_t gus_memory_top = 0;

    // --- The published song position.
    uint16_t current_row = 0;
    uint16_t current_order = 0;
    uint16_t current_pattern = 0;

    // --- Joystick.
    uint8_t joystick_state = 0;
    std::array<uint8_t, 4> joystick_buttons{};
    std::array<uint16_t, 4> joystick_axes{};
    uint8_t joystick_count = 0;

    std::array<char, 21> module_file_name = {'F', 'e', 'n', 'w', 'a', 'l', 'd',
                                             'o', '.', 'e', 'x', 'e', '\0'};

    SampleTable samples;
    std::array<uint32_t, NOTE_STEPS> note_step_table = NOTE_FREQUENCIES;

    // --- ChannelState: the mixer records of all 12 channels, and note and effect state of the
    // 8 music channels.
    std::array<MixerChannel, MIXER_CHANNELS> channels{};
    std::array<MusicChannel, MUSIC_CHANNELS> music{};

    // --- Song timing and the sequencer.
    Sequencer sequencer;
    RowTiming timing;

    // --- GUS ports and tables.
    uint16_t gus_base_port = 0;
    uint16_t gus_irq_status_port = 0;
    uint16_t gus_voice_select_port = 0;
    uint16_t gus_register_select_port = 0;
    uint16_t gus_data_low_port = 0;
    uint16_t gus_data_high_port = 0;
    uint16_t gus_dram_port = 0;
    std::array<uint16_t, GUS_VOLUMES> gus_volume_table = GUS_VOLUME_CURVE;
    std::array<uint32_t, GUS_NOTES> gus_frequency_table = GUS_FREQUENCIES;
    GusSampleTable gus_samples;
    std::array<uint8_t, 32> gus_row_buffer{};  // one pattern row fetched from card memory

    // --- The module as loaded, and the drivers' set-up.
    uint8_t channel_count = 0;
    uint16_t channel_count_x2 = 0;
    uint32_t gus_free_address = 0;
    FarPtr old_timer_vector{};
    uint16_t mixer_chain_countdown = 548;
    uint16_t gus_chain_countdown = 17;
    uint16_t sb_base_port = 0x220;
    uint16_t first_setup_done = 0;
    LoaderScratch loader;
    uint16_t song_length = 0;
    std::array<uint8_t, ORDER_TABLE_SIZE> order_table{};
    uint32_t pattern_data_size = 0;
    uint16_t pattern_segment = 0;
    uint32_t row_pointer = 0;  // the next row to read in the pattern data; first set by the loader

    // --- Joystick poll pacing and the console texts.
    uint8_t joystick_poll_toggle = 0;
    uint8_t messages_ready = 0;
    MessageStore console_texts = SCRAMBLED_MESSAGES;  // made readable by prepare_messages
};
