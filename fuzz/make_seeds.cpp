// Writes the fuzz targets' seed inputs into fuzz/corpus/<target>/: small modules made with the
// converter's own writers, the system's tune and sample file, sample files with odd headers,
// DOS scripts for dos_fuzz, and the front ends' command lines, settings and writer inputs.
//
//     make_seeds <repository>      (cmake --build --preset fuzz --target fuzz-seeds)
//
// The seeds are committed; run this again when a target's input format changes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "format/module_layout.h"
#include "format/sample_file.h"
#include "tools/modconv/convert.h"
#include "tools/modconv/file_bytes.h"
#include "tools/modconv/mod_writer.h"
#include "tools/modconv/protracker_module.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

[[noreturn]] void fail(const fs::path& path, const std::string& error) {
    std::fprintf(stderr, "make_seeds: %s: %s\n", path.c_str(), error.c_str());
    std::exit(1);
}

void write_seed(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::string error;
    if (!modconv::write_file_bytes(folder / name, bytes, error)) fail(folder / name, error);
}

Bytes read_file(const fs::path& path) {
    std::string error;
    std::optional<Bytes> bytes = modconv::read_file_bytes(path, error);
    if (!bytes) fail(path, error);
    return *bytes;
}

// --- Modules.

void set_sample(modconv::TrackerModule& m, int number, uint32_t length, uint32_t loop_start = 0,
                uint32_t loop_length = 0) {
    modconv::TrackerSample& s = m.samples[size_t(number - 1)];
    s.length = length;
    s.volume = 48;
    s.loop_start = loop_start;
    s.loop_length = loop_length;
    s.data.resize(length);
    for (uint32_t i = 0; i < length; ++i) s.data[i] = uint8_t(i * 11 + uint32_t(number) * 40);
}

// Two patterns over three orders, two samples (one looping), a few notes and effects.
modconv::TrackerModule four_channel_module() {
    modconv::TrackerModule m;
    m.resize_patterns(2);
    m.song_length = 3;
    m.orders[0] = 0;
    m.orders[1] = 1;
    m.orders[2] = 0;
    set_sample(m, 1, 64);
    set_sample(m, 2, 96, 32, 64);
    m.cell(0, 0, 0) = {1, 428, 0x0C, 0x30};
    m.cell(0, 4, 1) = {2, 214, 0x04, 0x44};
    m.cell(0, 8, 2) = {1, 856, 0x0A, 0x0F};
    m.cell(0, 16, 3) = {0, 0, 0x0F, 0x04};
    m.cell(1, 0, 0) = {2, 320, 0x03, 0x10};
    m.cell(1, 8, 1) = {1, 0, 0x0E, 0x93};
    m.cell(1, 32, 0) = {0, 0, 0x0D, 0x00};
    return m;
}

// Speed 1 at the highest tempo, a break to a late row and jumps to later positions, and a song
// that does not start at pattern 0: late rows and order positions within the few interrupts a
// run plays.
modconv::TrackerModule deep_module() {
    modconv::TrackerModule m;
    m.resize_patterns(3);
    m.song_length = 6;
    const uint8_t orders[] = {2, 0, 1, 2, 1, 0};
    std::copy(std::begin(orders), std::end(orders), m.orders.begin());
    set_sample(m, 1, 64);
    set_sample(m, 2, 96, 32, 64);
    m.cell(2, 0, 0) = {1, 428, 0x0F, 0x01};
    m.cell(2, 0, 1) = {0, 0, 0x0F, 0xFF};
    m.cell(2, 1, 2) = {0, 0, 0x0D, 0x56};  // to row 56 of the next position
    m.cell(0, 57, 3) = {2, 214, 0x04, 0x44};
    m.cell(0, 60, 0) = {0, 0, 0x0B, 0x04};  // on to position 4
    m.cell(1, 62, 1) = {1, 320, 0x0E, 0x60};
    m.cell(1, 63, 1) = {0, 0, 0x0E, 0x61};  // rows 62..63 twice
    m.cell(2, 63, 2) = {0, 0, 0x0B, 0x01};
    return m;
}

void make_module_seeds(const fs::path& corpus, const fs::path& repository) {
    const modconv::TrackerModule four = four_channel_module();
    const modconv::TrackerModule eight = modconv::doubled_to_eight_channels(four);
    modconv::TrackerModule old = four;
    old.sample_count = 15;
    old.tag = {};

    const Bytes four_bytes = modconv::write_tracker_module(four);
    const Bytes eight_bytes = modconv::write_tracker_module(eight);
    write_seed(corpus / "convert", "four-channels.mod", four_bytes);
    write_seed(corpus / "convert", "eight-channels.mod", eight_bytes);
    write_seed(corpus / "convert", "fifteen-samples.mod", modconv::write_tracker_module(old));

    // The system's own format: the same modules converted, and the demo's tune.
    const Bytes deep_bytes = modconv::write_tracker_module(deep_module());
    for (const auto& [name, bytes] :
         {std::pair{"four-channels.fen", four_bytes}, std::pair{"eight-channels.fen", eight_bytes},
          std::pair{"deep.fen", deep_bytes}}) {
        modconv::ConversionReport report;
        const auto native = modconv::convert_protracker(bytes, report);
        if (!native) fail(name, report.error);
        write_seed(corpus / "module", name, *native);
    }
    write_seed(corpus / "module", "tune.fen", read_file(repository / "assets" / "tune.mod"));
}

// --- Sample files.

Bytes sample_header(uint16_t length, uint16_t loop_start, uint16_t loop_length) {
    Bytes header(SAMPLE_FILE_HEADER_SIZE, 0);
    auto put = [&](size_t field, uint16_t value) {
        header[low_word_of(field)] = uint8_t(value >> 8);
        header[low_word_of(field) + 1] = uint8_t(value);
    };
    put(SAMPLE_FILE_LENGTH, length);
    put(SAMPLE_FILE_LOOP_START, loop_start);
    put(SAMPLE_FILE_LOOP_LENGTH, loop_length);
    return header;
}

void make_sample_seeds(const fs::path& corpus, const fs::path& repository) {
    write_seed(corpus / "sample", "effects.iff", read_file(repository / "assets" / "NON.IFF"));
    // Two samples back to back, the second with a loop, then one longer than the file.
    Bytes file = sample_header(300, 0, 0);
    for (int i = 0; i < 300; ++i) file.push_back(uint8_t(i * 5));
    const Bytes looped = sample_header(200, 50, 100);
    file.insert(file.end(), looped.begin(), looped.end());
    for (int i = 0; i < 200; ++i) file.push_back(uint8_t(i * 3));
    const Bytes long_one = sample_header(0xFFFF, 0xFFF0, 0x20);
    file.insert(file.end(), long_one.begin(), long_one.end());
    file.resize(file.size() + 100, 0x40);
    write_seed(corpus / "sample", "walked.iff", file);
}

// --- DOS scripts.

// Lays out a script as FuzzedDataProvider reads it: integers from the end of the input, most
// significant byte first, in as many bytes as their range needs; strings from the front, a
// backslash doubled and "\\x" ending the string.
class Script {
  public:
    void integer(uint64_t value, uint64_t min, uint64_t max) {
        const uint64_t offset = value - min;
        int bytes = 0;
        for (uint64_t range = max - min; range > 0 && bytes < 8; range >>= 8) ++bytes;
        for (int i = bytes - 1; i >= 0; --i) back_.push_back(uint8_t(offset >> (8 * i)));
    }
    void boolean(bool value) { integer(value ? 1 : 0, 0, 255); }
    void byte(uint8_t value) { integer(value, 0, 255); }
    void word(uint16_t value) { integer(value, 0, 0xFFFF); }
    void string(const std::string& text) {
        for (char c : text) {
            front_.push_back(uint8_t(c));
            if (c == '\\') front_.push_back(uint8_t(c));
        }
        front_.push_back('\\');
        front_.push_back('x');
    }

    Bytes bytes() const {
        Bytes out = front_;
        out.insert(out.end(), back_.rbegin(), back_.rend());
        return out;
    }

  private:
    Bytes front_;
    Bytes back_;
};

// The steps of dos_fuzz, each with its arguments in the order the target takes them.
class DosScript {
  public:
    enum Step {
        OPEN,
        CLOSE,
        SEEK,
        READ_BUFFER,
        READ_BLOCK,
        WRITE,
        ALLOCATE,
        FREE,
        RESIZE,
        CHECK,
        STRAY,
        EXIT
    };
    static constexpr uint16_t HANDLE_MAX = 21;

    void open_listed(size_t name_index) {
        step(OPEN);
        s_.boolean(true);
        s_.integer(name_index, 0, 15);
        s_.boolean(true);  // access 0
    }
    void open(const std::string& name, uint8_t access) {
        step(OPEN);
        s_.boolean(false);
        s_.string(name);
        s_.boolean(false);
        s_.byte(access);
    }
    void close(uint16_t handle) {
        step(CLOSE);
        s_.integer(handle, 0, HANDLE_MAX);
    }
    void seek(uint16_t handle, uint8_t origin, uint32_t offset) {
        step(SEEK);
        s_.integer(handle, 0, HANDLE_MAX);
        s_.integer(origin, 0, 3);
        s_.boolean(false);
        s_.integer(offset, 0, 0xFFFFFFFF);
    }
    void read_buffer(uint16_t handle, uint16_t count) {
        step(READ_BUFFER);
        s_.integer(handle, 0, HANDLE_MAX);
        s_.integer(count, 0, 6000);
    }
    // Into the block at `index` of the blocks held, in segment order, `blocks` of them held.
    void read_block(uint16_t handle, size_t index, size_t blocks, uint32_t block_bytes,
                    uint32_t start, uint16_t count) {
        step(READ_BLOCK);
        s_.integer(handle, 0, HANDLE_MAX);
        s_.integer(index, 0, blocks - 1);
        s_.integer(start, 0, block_bytes - 1);
        s_.integer(count, 0, std::min<uint32_t>(0xFFFF, block_bytes - start));
    }
    void write(uint16_t handle, const std::string& text) {
        step(WRITE);
        s_.integer(handle, 0, HANDLE_MAX);
        s_.string(text);
    }
    void allocate(uint16_t paragraphs, uint8_t fill) {
        step(ALLOCATE);
        size(paragraphs);
        s_.byte(fill);
    }
    void free_own_block() {
        step(FREE);
        s_.integer(0, 0, 2);
    }
    void free_segment(uint16_t segment) {
        step(FREE);
        s_.integer(2, 0, 2);
        s_.word(segment);
    }
    void resize_own_block(uint16_t paragraphs) {
        step(RESIZE);
        s_.integer(0, 0, 2);
        size(paragraphs);
    }
    void resize_segment(uint16_t segment, uint16_t paragraphs) {
        step(RESIZE);
        s_.integer(2, 0, 2);
        s_.word(segment);
        size(paragraphs);
    }
    void check(size_t index, size_t blocks) {
        step(CHECK);
        s_.integer(index, 0, blocks - 1);
    }
    void stray_store(uint32_t address, uint8_t value) {
        step(STRAY);
        s_.boolean(true);
        s_.integer(address, 0x16F0, 0x9FFF0 - 1);
        s_.byte(value);
    }
    void exit(uint8_t code) {
        step(EXIT);
        s_.byte(code);
    }

    Bytes bytes() const { return s_.bytes(); }

  private:
    void step(Step kind) { s_.integer(kind, 0, 11); }
    void size(uint16_t paragraphs) {
        s_.boolean(false);
        s_.word(paragraphs);
    }
    Script s_;
};

constexpr uint16_t PSP = 0x192;  // with the default environment
constexpr uint16_t ENVIRONMENT = 0x188;

void make_dos_seeds(const fs::path& corpus) {
    // What the loader does: give memory back, open, seek, read the header, take a block and
    // read into it, take sample blocks, close; then a program that ends without freeing.
    DosScript loader;
    loader.resize_own_block(0x1000);
    loader.open_listed(2);  // "Fenwaldo.exe"
    loader.seek(5, 0, 300);
    loader.read_buffer(5, MODULE_HEADER_SIZE);
    loader.allocate(0x181, 0xA5);  // beyond the hole, so it follows the program's block
    const uint16_t pattern_block = PSP + 0x1000 + 1;
    loader.read_block(5, 2, 3, 0x181 * 16, 0, 0x1810);
    loader.allocate(3, 0x5A);  // fits the hole below the program
    loader.read_block(5, 0, 4, 3 * 16, 0, 48);
    loader.check(3, 4);
    loader.close(5);
    loader.resize_segment(pattern_block, 0x2000);
    loader.exit(0);
    write_seed(corpus / "dos", "loader.dos", loader.bytes());

    // Names that must and must not open, and handles used up and given back.
    DosScript names;
    for (size_t i = 0; i < 16; ++i) names.open_listed(i);
    names.open("..\\SECRET.TXT", 0);
    names.open("dos\\FENWALDO.EXE", 0);
    names.open("fenwaldo.exe", 0x40);
    names.open("NON.IFF", 1);
    names.open("A.B.C", 0);
    names.open(std::string(150, 'F'), 0);
    for (int i = 0; i < 16; ++i) names.open_listed(0);
    names.close(0);
    names.open_listed(4);
    names.seek(0, 2, 0xFFFFFFF0);
    names.read_buffer(0, 100);
    names.write(1, "to the console");
    names.write(5, "to a file");
    names.write(0, "to a handle given to a file");
    write_seed(corpus / "dos", "names.dos", names.bytes());

    // The arena: blocks taken and given back out of order, a grow that falls short, the
    // environment given back, a broken chain.
    DosScript arena;
    arena.resize_own_block(0x100);
    for (int size : {0x10, 0x800, 0x20, 0x4000, 0}) arena.allocate(uint16_t(size), uint8_t(size));
    arena.free_segment(PSP + 0x101 + 0x11);  // the 0x800 block
    arena.allocate(0x7F0, 1);
    arena.resize_segment(PSP + 0x101, 0xFFFF);
    arena.free_segment(ENVIRONMENT);
    arena.allocate(9, 2);
    arena.free_segment(0x1234);
    arena.free_own_block();
    arena.allocate(0x200, 3);
    arena.stray_store(0x191 * 16, 'X');
    arena.allocate(0x10, 4);
    arena.resize_own_block(0x50);
    write_seed(corpus / "dos", "arena.dos", arena.bytes());
}

}  // namespace

// --- Front-end inputs: command lines (arguments between NUL bytes), card settings, effect
// scripts, and the first bytes the audio and PNG writer targets read as their choices.

Bytes text(const std::string& characters) {
    return Bytes(characters.begin(), characters.end());
}

// Arguments as the command-line targets read them: each ended by a NUL byte.
Bytes arguments(std::initializer_list<std::string> words) {
    Bytes bytes;
    for (const std::string& word : words) {
        bytes.insert(bytes.end(), word.begin(), word.end());
        bytes.push_back(0);
    }
    return bytes;
}

void make_front_end_seeds(const fs::path& corpus) {
    write_seed(corpus / "command_line", "render.args",
               arguments({"--render", "out", "--frames", "120,1920,2900", "--max-seconds", "600"}));
    write_seed(corpus / "command_line", "window.args",
               arguments({"--scale", "3", "--card", "sb", "--gus-memory", "512", "--fullscreen"}));
    write_seed(corpus / "command_line", "keys.args",
               arguments({"--render", "out", "--keys", "esc@5,space-down@7,enter-up@9", "--frames",
                          "all"}));
    write_seed(corpus / "player_command_line", "render.args",
               arguments({"song.mod", "--render", "out.wav", "--card", "sb", "--seconds", "90.5",
                          "--solo", "1,4"}));
    write_seed(corpus / "player_command_line", "live.args",
               arguments({"a.fen", "b.mod", "--shuffle", "--window", "--orders", "12", "--mute",
                          "2,3", "--gus-memory", "512", "--fx", "1@2.5s,3@4s"}));
    write_seed(corpus / "player_command_line", "info.args",
               arguments({"--info", "--json", "a.fen", "b.mod", "--repeat", "--effects"}));
    write_seed(
        corpus / "mod2fen_command_line", "convert.args",
        arguments({"in.mod", "out.fen", "--card", "sb", "--stereo-separation", "25", "--strict"}));
    write_seed(corpus / "mod2fen_command_line", "quiet.args",
               arguments({"-q", "in.mod", "in.mod", "--version"}));
    // The first byte picks the cards (both) and the memory (1024 KB); NUL ends ULTRASND.
    Bytes both = {0x0C};
    const Bytes settings = arguments({"240,3,3,5,5", "A220 I7 D1 T3"});
    both.insert(both.end(), settings.begin(), settings.end() - 1);
    write_seed(corpus / "card_settings", "default.cards", both);
    Bytes elsewhere = {0x00};
    const Bytes odd = arguments({"2A0,1,1,11,5", "I5 A280"});
    elsewhere.insert(elsewhere.end(), odd.begin(), odd.end() - 1);
    write_seed(corpus / "card_settings", "elsewhere.cards", elsewhere);
    write_seed(corpus / "fx_script", "script.fx", text("1@2.5s,3@4,2@4.25s,4@0"));
    // WAV, 16-bit stereo at 41,160 Hz in writes of 4 frames, then 16-bit samples.
    Bytes stereo = {0x00, 0x92, 0xE8, 0x03};
    for (int i = 0; i < 64; ++i) stereo.push_back(uint8_t(i * 37));
    write_seed(corpus / "audio_file", "stereo.wav-input", stereo);
    Bytes dac = {0x03, 0x17, 0x97, 0x10};  // FLAC of the DAC's bytes at 9,943 Hz
    for (int i = 0; i < 64; ++i) dac.push_back(uint8_t(128 + (i % 16) * 4));
    write_seed(corpus / "audio_file", "dac.flac-input", dac);
    Bytes frame = {0x01};  // the 256-colour mode: a grey ramp palette, then pixels
    for (int i = 0; i < 768; ++i) frame.push_back(uint8_t(i / 12));
    for (int i = 0; i < 256; ++i) frame.push_back(uint8_t(i));
    write_seed(corpus / "png_file", "ramp.frame", frame);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <repository>\n");
        return 2;
    }
    const fs::path repository = argv[1];
    const fs::path corpus = repository / "fuzz" / "corpus";
    make_module_seeds(corpus, repository);
    make_sample_seeds(corpus, repository);
    make_dos_seeds(corpus);
    make_front_end_seeds(corpus);
    return 0;
}
